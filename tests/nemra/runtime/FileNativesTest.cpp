// File, Directory and DynLib natives over a temporary folder, byte for byte.

#include "LibraryTestSupport.h"
#include "nemra/runtime/library/DateNatives.h"
#include "nemra/runtime/library/FileNatives.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

using FileNatives = TLibraryTest;

TEST_F(FileNatives, WholeFileTextsWriteReadAndAppend) {
  TTempFolder folder;
  TStr path(folder.Native("a.txt"));
  // The explicit length keeps the bytes after the NUL: 4 + 2 + 1 + 5 = 12. Built from a plain
  // literal, the string would stop after 6 bytes, and the test would miss a native that cuts at
  // the NUL or rewrites "\r\n".
  TStr text(std::string("line\r\n\0bytes", 12));
  FileWriteAllText(path.get(), text.get());
  EXPECT_EQ(folder.ReadFile("a.txt"), std::string("line\r\n\0bytes", 12));
  TResultStr read;
  FileReadAllText(read.place(), path.get());
  EXPECT_EQ(read.text(), std::string("line\r\n\0bytes", 12));

  TStr more("+tail");
  FileAppendAllText(path.get(), more.get());
  EXPECT_EQ(folder.ReadFile("a.txt"), std::string("line\r\n\0bytes+tail", 17));
  TStr fresh(folder.Native("fresh.txt"));
  // Appending to a path that does not exist creates the file. The first append above adds 5 bytes
  // to the 12 already there, giving 17.
  FileAppendAllText(fresh.get(), more.get());
  EXPECT_EQ(folder.ReadFile("fresh.txt"), "+tail");

  TStr missing(folder.Native("missing.txt"));
  TResultStr nothing;
  // A missing file reads as empty text, the same as an empty file, so a caller has to ask
  // FileExistsNative to tell them apart.
  FileReadAllText(nothing.place(), missing.get());
  EXPECT_EQ(nothing.text(), "");
  EXPECT_TRUE(FileExistsNative(path.get()));
  EXPECT_FALSE(FileExistsNative(missing.get()));
}

TEST_F(FileNatives, OpenAppendWritesFromTheStartUnlessSeekedToTheEnd) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("f.bin", "abcdef"));
  TStr path(folder.Native("f.bin"));
  TStr xy("XY");
  {
    // Open for append neither truncates nor moves to the end. The position is 0, so "XY" replaces
    // "ab" and the other four bytes stay.
    TRef file(FileOpenAppend(path.get()));
    ASSERT_TRUE(FileIsOpened(file.get()));
    EXPECT_EQ(FilePosition(file.get()), 0);
    EXPECT_EQ(FileWrite(file.get(), xy.get()), 2);
    // The file is closed before the folder reads it back, so the check sees the finished contents.
    FileClose(file.get());
  }
  EXPECT_EQ(folder.ReadFile("f.bin"), "XYcdef");
  {
    TRef file(FileOpenAppend(path.get()));
    // Origin 2 counts from the end of the file. Offset 0 from there puts the write after the 6
    // existing bytes, which makes the length 8.
    EXPECT_TRUE(FileSeekFrom(file.get(), 0, 2));
    EXPECT_EQ(FileWrite(file.get(), xy.get()), 2);
    EXPECT_EQ(FileLength(file.get()), 8);
  }  // released without Close: the destructor closes
  EXPECT_EQ(folder.ReadFile("f.bin"), "XYcdefXY");
}

TEST_F(FileNatives, ReadGrowsTheStringAndKeepsItsLength) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("four", "wxyz"));
  TStr path(folder.Native("four"));
  TRef file(FileOpenRead(path.get()));
  TStr data;
  // The string is grown to the requested 10 bytes although the file has 4. The result tells how
  // many bytes are real, and the remaining six are zeros.
  EXPECT_EQ(FileRead(file.get(), data.get(), 10), 4);
  EXPECT_EQ(data.text(), std::string("wxyz\0\0\0\0\0\0", 10));
  EXPECT_TRUE(FileSeek(file.get(), 1));
  EXPECT_EQ(FilePosition(file.get()), 1);
  // From position 1 the file gives "xy", which overwrites the first two bytes of "wxyz". The old
  // "yz" and the zeros remain, so a script must use the returned count and not the string's
  // length.
  EXPECT_EQ(FileRead(file.get(), data.get(), 2), 2);
  EXPECT_EQ(data.text(), std::string("xyyz\0\0\0\0\0\0", 10)) << "never shortened";
  // Zero, negative and huge lengths are refused before the string is touched: the result is 0 and
  // "keep" is neither grown nor overwritten.
  for (const int32_t len : {0, -5, INT32_MAX}) {
    TStr untouched("keep");
    EXPECT_EQ(FileRead(file.get(), untouched.get(), len), 0) << len;
    EXPECT_EQ(untouched.text(), "keep") << len;
  }
  // Origins run from 0 to 2, so 3 is refused with false.
  EXPECT_FALSE(FileSeekFrom(file.get(), 0, 3));
}

TEST_F(FileNatives, AFileThatDidNotOpenDoesNothing) {
  TTempFolder folder;
  // The parent folders do not exist either, so the open must fail. The File object still comes
  // back, and each call on it below yields 0 or false without ending the script.
  TStr missing(folder.Native("none/at/all"));
  TRef file(FileOpenRead(missing.get()));
  ASSERT_TRUE(file) << "Open always gives a File";
  EXPECT_FALSE(FileIsOpened(file.get()));
  TStr data("x");
  EXPECT_EQ(FileRead(file.get(), data.get(), 4), 0);
  EXPECT_EQ(FileWrite(file.get(), data.get()), 0);
  EXPECT_FALSE(FileSeek(file.get(), 0));
  EXPECT_EQ(FileLength(file.get()), 0);
  // A null File counts as not opened, so scripts can ask without a null check first.
  EXPECT_EQ(FileIsOpened(nullptr), 0);
}

TEST_F(FileNatives, DeleteRenameAndTheirLogLines) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("old", "1"));
  TStr from(folder.Native("old"));
  TStr to(folder.Native("new"));
  EXPECT_TRUE(FileRename(from.get(), to.get()));
  EXPECT_EQ(folder.ReadFile("new"), "1");
  // The first rename moved "old" away, so the same call now has no source. It returns false and
  // logs a line, and the second delete below does likewise.
  EXPECT_FALSE(FileRename(from.get(), to.get()));
  EXPECT_TRUE(FileDelete(to.get()));
  EXPECT_FALSE(folder.Exists("new"));
  EXPECT_FALSE(FileDelete(to.get()));
  EXPECT_NE(log.Text().find("couldn't unlink"), std::string::npos);
  EXPECT_NE(log.Text().find("couldn't rename"), std::string::npos);
}

TEST_F(FileNatives, FileTimesBecomeDateTimes) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("t", "x"));
  // utime sets access and write time to known, different days, so a native that reads the wrong
  // one of the two is noticed. Day 0 is January 1, hence 86400 * 2 is January 3.
  struct utimbuf times {};
  times.actime = 86400 * 2;   // 1970-01-03
  times.modtime = 86400 * 3;  // 1970-01-04
  ASSERT_EQ(utime(folder.Native("t").c_str(), &times), 0);
  TStr path(folder.Native("t"));
  TScriptDateTime access;
  TScriptDateTime write;
  TScriptDateTime creation;
  FileGetLastAccessTime(&access, path.get());
  FileGetLastWriteTime(&write, path.get());
  // utime cannot set the creation time, so the test can expect no exact value, just one far later
  // than the two set above.
  FileGetCreationTime(&creation, path.get());
  EXPECT_EQ(access.time, 86400 * 2);
  EXPECT_EQ(access.day, 3);
  EXPECT_EQ(write.time, 86400 * 3);
  EXPECT_EQ(write.day, 4);
  EXPECT_EQ(write.month, 0);
  EXPECT_EQ(write.year, 70);
  EXPECT_GT(creation.time, 86400 * 3) << "made now: its birth or change time";

  TStr missing(folder.Native("missing"));
  TScriptDateTime none;
  // A file that cannot be read gives the epoch, time 0 in year 70, and not an error. The result
  // alone does not tell a missing file from one really dated 1970.
  FileGetLastWriteTime(&none, missing.get());
  EXPECT_EQ(none.time, 0);
  EXPECT_EQ(none.year, 70);
}

TEST_F(FileNatives, DirectoriesAreMadeListedAndRemoved) {
  TTempFolder folder;
  TStr deep(folder.Native("a/b/c"));
  // Missing parents are made too: "a" and "a/b" did not exist before this call.
  EXPECT_TRUE(DirectoryCreate(deep.get()));
  EXPECT_TRUE(DirectoryExistsNative(deep.get()));
  ASSERT_TRUE(folder.WriteFile("list/top.txt", "1"));
  ASSERT_TRUE(folder.WriteFile("list/sub/inner.txt", "2"));
  TStr list(folder.Native("list"));
  TRef files(DirectoryGetFiles(list.get()));
  // The listing goes into subfolders. Names are relative to the listed folder and use a backslash
  // as separator, even though the path passed in has forward slashes. Folders themselves are left
  // out and come from DirectoryGetDirectories.
  EXPECT_EQ(StringsOf(files.get()), (std::vector<std::string>{"sub\\inner.txt", "top.txt"}));
  TRef folders(DirectoryGetDirectories(list.get()));
  EXPECT_EQ(StringsOf(folders.get()), (std::vector<std::string>{"sub"}));
  TStr file(folder.Native("list/top.txt"));
  EXPECT_FALSE(DirectoryExistsNative(file.get()));
  // DirectoryDelete also removes a plain file, although DirectoryExistsNative has just said that
  // the path is no directory.
  EXPECT_TRUE(DirectoryDelete(file.get()));
  EXPECT_FALSE(folder.Exists("list/top.txt"));
  TStr renamed(folder.Native("list2"));
  EXPECT_TRUE(DirectoryRename(list.get(), renamed.get()));
  EXPECT_TRUE(folder.Exists("list2/sub/inner.txt"));
}

TEST_F(FileNatives, DynLibFindsTheTestLibrarysSymbol) {
  TStr path(SCRIPT_DYNLIB_PATH);
  TRef library(DynLibLoad(path.get()));
  ASSERT_TRUE(library) << log.Text();
  TStr name("nemra_test_answer");
  void* symbol = DynLibGetSymbol(library.get(), name.get());
  ASSERT_NE(symbol, nullptr);
  // The symbol is a bare address, so the caller must know its signature. The library reference is
  // still held here, which keeps the code loaded during the call.
  EXPECT_EQ(reinterpret_cast<int (*)()>(symbol)(), 42);
  TStr absent("no_such_symbol");
  EXPECT_EQ(DynLibGetSymbol(library.get(), absent.get()), nullptr);

  // The ".dll" name of the same library finds it under "lib" + base + ".so".
  std::string dll = SCRIPT_DYNLIB_PATH;
  const size_t slash = dll.rfind('/');
  // Cuts "lib" and ".so" off the file name. For "/t/libabc.so" the size is 12 and slash is 2:
  // "/t/" stays, 12 - 2 - 7 = 3 characters from index 6 give "abc", and the result is
  // "/t/abc.dll". The 7 covers "/lib" and ".so", so SCRIPT_DYNLIB_PATH must have that shape.
  dll = dll.substr(0, slash + 1) + dll.substr(slash + 4, dll.size() - slash - 7) + ".dll";
  TStr dllPath(dll);
  TRef viaDll(DynLibLoad(dllPath.get()));
  EXPECT_TRUE(viaDll) << dll;

  TTempFolder folder;
  TStr missing(folder.Native("libnothing.so"));
  EXPECT_EQ(DynLibLoad(missing.get()), nullptr);
  // A name without a folder takes the other path form. It too must end in null when nothing by
  // that name can be loaded.
  TStr bare("libcorv_no_such_library_anywhere.so");
  EXPECT_EQ(DynLibLoad(bare.get()), nullptr);
}

}  // namespace
