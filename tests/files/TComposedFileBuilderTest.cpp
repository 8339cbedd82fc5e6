// Tests of writing composed containers: savegame archives, the order of
// entries, repeated files, hashed games and duplicate hashes.
#include "files/TComposedFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include "base/Hash.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

std::string MemoryText(TMemoryFile& m) {
  return m.GetSize() > 0 ? std::string(reinterpret_cast<const char*>(m.GetBuffer()), m.GetSize() - 1) : std::string();
}

std::vector<uint8_t> Unscrambled(const std::vector<uint8_t>& file, size_t from, size_t count, const WString& pw) {
  TMemoryBuffer b;
  b.Append(file.data() + from, count);
  b.ApplyPasswordScramble(pw);
  return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength());
}

class TComposedFileBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { UnmountAllContainers(); }
  void TearDown() override {
    UnmountAllContainers();
    DeleteTemporaryFiles();
  }
  // A hashed game of one extra container, filled by the caller: the extra
  // written, then "game.cor" with the project data and the table of both,
  // and both mounted.
  void WriteAndMountHashedGame(TComposedFile& extra, const WString& extraPath) {
    const WString pw = GetGamePassword();
    ASSERT_TRUE(extra.Write(false, extraPath, pw, nullptr, nullptr, nullptr));
    TMemoryBuffer project;
    project.AppendCString("<CorvantineAdventure/>");
    TComposedFile main;
    main.Reset(kUnnumberedContainer, kContainerMain, true);
    WString key;
    ASSERT_TRUE(main.AddBuffer(&project, u"game.ceb", key, 0));
    std::vector<TComposedFile*> all = {&main, &extra};
    ASSERT_TRUE(main.Write(true, m_temp.Path("game.cor"), pw, nullptr, nullptr, &all));
    ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), pw));
    MountExtraContainers(pw, {extraPath, m_temp.Path("game.cor")});
  }
  TTempFolder m_temp;
};

TEST_F(TComposedFileBuilderTest, SavegameArchiveLayoutAndOrder) {
  const WString pw = GetSavegamePassword();
  WriteText(m_temp.Native("snapshot.png"), "PICTUREBYTES");
  TMemoryBuffer data;
  data.AppendCString("<SaveGame/>");
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerSavegame, true);
  WString dataKey, pictureKey;
  TPathKeyMap map(16);
  ASSERT_TRUE(builder.AddBuffer(&data, kSavegameDataEntryName, dataKey, 0x01));
  ASSERT_TRUE(builder.AddFile(m_temp.Path("snapshot.png"), pictureKey, &map, 0));
  EXPECT_EQ(dataKey, u"ctp_savedata.xml#g#-01#00000#");
  EXPECT_EQ(pictureKey, m_temp.Path("snapshot.png#g#-01#00001#"));
  ASSERT_TRUE(builder.Write(true, m_temp.Path("save001.sav"), pw, nullptr, nullptr, nullptr));

  const std::vector<uint8_t> file = ReadBytes(m_temp.Native("save001.sav"));
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "COR5");
  EXPECT_EQ(LoadBE32(file.data() + 4), 2u);
  const std::vector<uint8_t> block = Unscrambled(file, 8, 46, pw);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 3), "HDR");
  EXPECT_EQ(std::string(block.end() - 3, block.end()), "END");
  // Members stay in the order added: the data first, at offset 54.
  EXPECT_EQ(LoadBE32(block.data() + 3), NameHash32(u"ctp_savedata.xml"));
  EXPECT_EQ(LoadBE32(block.data() + 3 + 8 + 4), 54u);
  EXPECT_EQ(LoadBE32(block.data() + 3 + 8 + 12), 0x01u);
  EXPECT_EQ(builder.GetEntries()[0].offset, 54);
  EXPECT_EQ(builder.GetEntries()[1].offset, 54 + builder.GetEntries()[0].size);
  EXPECT_EQ(data.GetLength(), 11u);  // the caller's buffer is left as it was

  // The savegame container reads it back by index, even with no game mounted.
  ASSERT_TRUE(OpenSavegameContainer(m_temp.Path("save001.sav"), pw));
  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
  TMemoryBuffer inflated;
  inflated.Append(m.GetBuffer(), m.GetSize() - 1);
  ASSERT_TRUE(inflated.DecompressInPlace(1000));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inflated.GetData()), inflated.GetLength()), "<SaveGame/>");
  ASSERT_TRUE(LoadMemoryFile(m, u"snapshot.png#g#-01#00001#"));
  EXPECT_EQ(MemoryText(m), "PICTUREBYTES");
  TFile f;
  ASSERT_TRUE(f.OpenFromContainers(u"ctp_savedata.xml#g#-01#00000#"));
  EXPECT_TRUE(f.IsCompressed());
  TMemoryBuffer decoded;
  f.SetUncompressedSize(1000);
  ASSERT_TRUE(f.ReadDecoded(decoded));
  EXPECT_EQ(decoded.GetLength(), 11u);
}

// Savegame members are read by index: a member added later whose name hash
// is smaller still comes second in the table (sorting by hash would hand
// the reader the picture in the data's place).
TEST_F(TComposedFileBuilderTest, SavegameMembersKeepTheOrderAddedWhateverTheirHashes) {
  const uint32_t dataHash = NameHash32(kSavegameDataEntryName);
  WString pictureName;
  for (int i = 0; pictureName.empty(); ++i) {
    const WString name = FormatWString(u"shot%d.png", i);
    if (NameHash32(name) < dataHash) pictureName = name;
  }
  TMemoryBuffer data, picture;
  data.AppendCString("DATA");
  picture.AppendCString("PICTURE");
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerSavegame, true);
  WString key;
  ASSERT_TRUE(builder.AddBuffer(&data, kSavegameDataEntryName, key, 0));
  ASSERT_TRUE(builder.AddBuffer(&picture, pictureName, key, 0));
  const WString pw = GetSavegamePassword();
  ASSERT_TRUE(builder.Write(true, m_temp.Path("order.sav"), pw, nullptr, nullptr, nullptr));
  const std::vector<uint8_t> block = Unscrambled(ReadBytes(m_temp.Native("order.sav")), 8, 46, pw);
  EXPECT_EQ(LoadBE32(block.data() + 3), dataHash);
  EXPECT_EQ(LoadBE32(block.data() + 7), NameHash32(pictureName));
  ASSERT_TRUE(OpenSavegameContainer(m_temp.Path("order.sav"), pw));
  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
  EXPECT_EQ(MemoryText(m), "DATA");
  ASSERT_TRUE(LoadMemoryFile(m, u"shot.png#g#-01#00001#"));
  EXPECT_EQ(MemoryText(m), "PICTURE");
}

TEST_F(TComposedFileBuilderTest, AddingAFileTwiceStoresItOnce) {
  WriteText(m_temp.Native("a.png"), "A");
  TComposedFile builder;
  builder.Reset(3, kContainerScene, false);
  TPathKeyMap map(16);
  WString k1, k2, k3;
  ASSERT_TRUE(builder.AddFile(m_temp.Path("a.png"), k1, &map, 0));
  ASSERT_TRUE(builder.AddFile(m_temp.Path("a.png"), k2, &map, 0));
  EXPECT_EQ(k1, k2);
  EXPECT_EQ(builder.GetEntries().size(), 1u);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(k1, m_temp.Path("a.png#s#003#00000#"));
  TLogCapture log;
  EXPECT_FALSE(builder.AddFile(m_temp.Path("missing.png"), k3, &map, 0));
  EXPECT_TRUE(log.Contains("Failed to load file '" + m_temp.Native("missing.png") + "'. File was not added."));
  EXPECT_FALSE(builder.AddFile(u"", k3, &map, 0));
  EXPECT_TRUE(builder.AddFile(m_temp.Path("later.png"), k3, &map, 0x20));  // size taken when written
  std::vector<WString> list;
  EXPECT_FALSE(builder.AddContainerFile(u"folder/", list));
  EXPECT_TRUE(log.Contains("Invalid file path 'folder/'. Composed file was not added."));
  EXPECT_TRUE(builder.AddContainerFile(u"x/extra.bin", list));
  EXPECT_EQ(list, std::vector<WString>{u"x/extra.cs003"});
}

// A version-5 game: the main container's hashed table describes its own
// entries and those of an extra container without a table.
TEST_F(TComposedFileBuilderTest, HashedGameWithExtraContainerMountsAgain) {
  const WString pw = GetGamePassword();
  WriteText(m_temp.Native("pic.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(8, 'h') +
                                        std::string("\x00\x00\x01\x40\x00\x00\x00\xF0", 8) + "rest of picture");
  WriteText(m_temp.Native("music.ogg"), std::string(100000, 'm'));
  WriteText(m_temp.Native("speech.ogg"), "SPEECH");
  WriteText(m_temp.Native("speech.ogg.tsv"), "t\t1\n");
  WriteText(m_temp.Native("script.lua"), "print('hi')");

  TComposedFile extra;
  extra.ResetExtra(1, m_temp.Path("game.dat1"), false, kContainerExtra);
  WString key;
  ASSERT_TRUE(extra.AddFile(m_temp.Path("music.ogg"), key, nullptr, 0x01));
  EXPECT_EQ(key, m_temp.Path("music.ogg"));  // extra containers are found by name
  ASSERT_TRUE(extra.AddFile(m_temp.Path("speech.ogg"), key, nullptr, 0x40));
  ASSERT_TRUE(extra.Write(false, m_temp.Path("game.dat1"), pw, nullptr, nullptr, nullptr));

  TMemoryBuffer project;
  project.AppendCString("<CorvantineAdventure/>");
  TComposedFile main;
  main.Reset(kUnnumberedContainer, kContainerMain, true);
  ASSERT_TRUE(main.AddBuffer(&project, u"game.ceb", key, 0x01 | 0x02));
  ASSERT_TRUE(main.AddFile(m_temp.Path("pic.png"), key, nullptr, 0x08));
  ASSERT_TRUE(main.AddFile(m_temp.Path("script.lua"), key, nullptr, 0x02));
  std::vector<TComposedFile*> all = {&main, &extra};
  TFile report;
  ASSERT_TRUE(report.Create(m_temp.Path("report.txt")));
  std::vector<Event*> seen;
  struct TSink : EventHandler {
    std::vector<int32_t> indexes;
    bool HandleEvent(Event* e) override {
      if (e->kind == BuildProgressEvent::kKind) indexes.push_back(static_cast<BuildProgressEvent*>(e)->index);
      return true;
    }
  } sink;
  ASSERT_TRUE(main.Write(true, m_temp.Path("game.xyz"), pw, &report, &sink, &all));
  report.Close();
  DrainPendingEvents();
  EXPECT_EQ(sink.indexes, (std::vector<int32_t>{0, 1, 2}));
  const std::vector<uint8_t> reportBytes = ReadBytes(m_temp.Native("report.txt"));
  const std::string reportText(reportBytes.begin(), reportBytes.end());
  EXPECT_NE(reportText.find("Container '"), std::string::npos);
  EXPECT_NE(reportText.find(std::string(79, '-') + "\r\n"), std::string::npos);
  EXPECT_NE(reportText.find(std::string(80, '-') + "\r\n"), std::string::npos);

  // The picture's size words are scrambled in the container with its stem.
  const std::vector<uint8_t> mainBytes = ReadBytes(m_temp.Native("game.cor"));
  ASSERT_FALSE(mainBytes.empty());
  const TComposedEntry& picEntry = main.GetEntries()[1];
  EXPECT_NE(LoadBE32(mainBytes.data() + static_cast<size_t>(picEntry.offset + 16)), 0x140u);

  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), pw));
  EXPECT_TRUE(AreContainersMounted());
  EXPECT_EQ(GetHashedTableHashes().size(), 5u);
  EXPECT_TRUE(std::is_sorted(GetHashedTableHashes().begin(), GetHashedTableHashes().end()));
  MountExtraContainers(pw, {m_temp.Path("game.dat1"), m_temp.Path("game.cor")});

  TFile f;
  ASSERT_TRUE(f.OpenFromContainers(u"game.ceb"));
  TMemoryBuffer decoded;
  ASSERT_TRUE(f.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()),
            "<CorvantineAdventure/>");

  // Any spelling of the separators finds the same entry.
  WString picName = m_temp.Path("pic.png");
  std::replace(picName.begin(), picName.end(), u'/', u'\\');
  TFile pic;
  ASSERT_TRUE(pic.OpenFromContainers(picName));
  EXPECT_TRUE(pic.IsPngHeaderScrambled());
  ASSERT_TRUE(pic.ReadDecoded(decoded));
  EXPECT_EQ(ReadBytes(m_temp.Native("pic.png")),
            std::vector<uint8_t>(decoded.GetData(), decoded.GetData() + decoded.GetLength()));

  TFile music;
  ASSERT_TRUE(music.OpenFromContainers(m_temp.Path("music.ogg")));
  EXPECT_TRUE(music.IsCompressed());
  music.SetUncompressedSize(100000);
  ASSERT_TRUE(music.ReadDecoded(decoded));
  EXPECT_EQ(decoded.GetLength(), 100000u);
  WString containerPath;
  ASSERT_TRUE(GetContainerPath(m_temp.Path("music.ogg"), containerPath));
  EXPECT_EQ(containerPath, m_temp.Path("game.dat1"));

  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, m_temp.Path("speech.ogg")));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.GetBuffer()), m.GetSize() - 1), std::string("SPEECH") + '\0' + "t\t1\n");
  uint32_t flags = 0;
  ASSERT_TRUE(GetEntryFlags(m_temp.Path("speech.ogg"), flags));
  EXPECT_EQ(flags, 0x40u);
  ASSERT_TRUE(LoadMemoryFile(m, m_temp.Path("script.lua")));
  TFile script;
  ASSERT_TRUE(script.OpenFromContainers(m_temp.Path("script.lua")));
  ASSERT_TRUE(script.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()), "print('hi')");

  EXPECT_TRUE(FileExistsInGame(m_temp.Path("script.lua")));
  EXPECT_FALSE(FileExistsInGame(m_temp.Path("nothing.lua")));
  TLogCapture log;
  EXPECT_FALSE(LoadMemoryFile(m, m_temp.Path("nothing.lua")));
  EXPECT_TRUE(log.Contains("Could not open file '" + m_temp.Native("nothing.lua") + "'"));

  // The savegame of a hashed game keeps its own table.
  TMemoryBuffer save;
  save.AppendCString("S");
  TComposedFile sg;
  sg.Reset(kUnnumberedContainer, kContainerSavegame, true);
  ASSERT_TRUE(sg.AddBuffer(&save, kSavegameDataEntryName, key, 0));
  ASSERT_TRUE(sg.Write(true, m_temp.Path("s.sav"), GetSavegamePassword(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(OpenSavegameContainer(m_temp.Path("s.sav"), GetSavegamePassword()));
  EXPECT_EQ(GetHashedTableHashes().size(), 5u);
  ASSERT_TRUE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
  EXPECT_EQ(MemoryText(m), "S");
}

// A prefix file comes first, the container follows exactly as it stands
// alone (offsets from its own first byte, a hashed build's header right
// after the prefix), and the file ends with the prefix's length, big-endian,
// and "COM". Such a game mounts and reads as the one without a prefix.
TEST_F(TComposedFileBuilderTest, PrefixedContainersAreTheContainerAloneBetweenPrefixAndTrailer) {
  const WString pw = GetGamePassword();
  std::string prefix = "#!/bin/sh\nexec player \"$0\"\n";
  for (int i = 0; i < 1000; ++i) prefix += static_cast<char>(i * 7);
  WriteText(m_temp.Native("player.bin"), prefix);
  WriteText(m_temp.Native("music.ogg"), std::string(5000, 'm'));
  WriteText(m_temp.Native("script.lua"), "print('hi')");

  // The game twice: its extra container and its main container, with the
  // prefix and without.
  const auto build = [&](const std::string& folder, bool withPrefix) {
    TComposedFile extra;
    extra.ResetExtra(1, m_temp.Path(folder + "/game.dat1"), false, kContainerExtra);
    if (withPrefix) extra.SetPrefixPath(m_temp.Path("player.bin"));
    WString key;
    EXPECT_TRUE(extra.AddFile(m_temp.Path("music.ogg"), key, nullptr, 0x01));
    EXPECT_TRUE(extra.Write(false, m_temp.Path(folder + "/game.dat1"), pw, nullptr, nullptr, nullptr));
    TMemoryBuffer project;
    project.AppendCString("<CorvantineAdventure/>");
    TComposedFile main;
    main.Reset(kUnnumberedContainer, kContainerMain, true);
    if (withPrefix) main.SetPrefixPath(m_temp.Path("player.bin"));
    EXPECT_TRUE(main.AddBuffer(&project, u"game.ceb", key, 0x01 | 0x02));
    EXPECT_TRUE(main.AddFile(m_temp.Path("script.lua"), key, nullptr, 0x02));
    std::vector<TComposedFile*> all = {&main, &extra};
    EXPECT_TRUE(main.Write(true, m_temp.Path(folder + "/game.cor"), pw, nullptr, nullptr, &all));
    EXPECT_EQ(main.GetEntries()[0].offset, 8 + 20 * 3 + 6) << "offsets count from the container's first byte";
  };
  build("alone", false);
  build("prefixed", true);
  for (const char* file : {"game.cor", "game.dat1"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> alone = ReadBytes(m_temp.Native(std::string("alone/") + file));
    std::vector<uint8_t> expected(prefix.begin(), prefix.end());
    expected.insert(expected.end(), alone.begin(), alone.end());
    const uint32_t length = static_cast<uint32_t>(prefix.size());
    for (int shift = 24; shift >= 0; shift -= 8) expected.push_back(static_cast<uint8_t>(length >> shift));
    for (char c : std::string("COM")) expected.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(ReadBytes(m_temp.Native(std::string("prefixed/") + file)), expected);
  }

  const WString game = m_temp.Path("prefixed/game.cor");
  uint8_t magic[4] = {};
  ASSERT_TRUE(ReadContainerMagic(game, magic));
  EXPECT_EQ(std::string(magic, magic + 4), "COR5");
  EXPECT_TRUE(IsComposedFile(game));
  EXPECT_FALSE(IsComposedFile(m_temp.Path("player.bin")));
  ASSERT_TRUE(MountMainContainer(game, pw));
  EXPECT_TRUE(AreContainersMounted());
  EXPECT_EQ(GetMainContainer()->GetPrefixLength(), static_cast<int64_t>(prefix.size()));
  MountExtraContainers(pw, {m_temp.Path("prefixed/game.dat1"), game});
  TFile project;
  TMemoryBuffer decoded;
  ASSERT_TRUE(project.OpenFromContainers(u"game.ceb"));
  ASSERT_TRUE(project.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()),
            "<CorvantineAdventure/>");
  TFile music;
  ASSERT_TRUE(music.OpenFromContainers(m_temp.Path("music.ogg")));
  music.SetUncompressedSize(5000);
  ASSERT_TRUE(music.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()), std::string(5000, 'm'));
  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, m_temp.Path("script.lua")));
  TFile script;
  ASSERT_TRUE(script.OpenFromContainers(m_temp.Path("script.lua")));
  ASSERT_TRUE(script.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()), "print('hi')");

  // A savegame keeps its own table after a prefix too.
  TMemoryBuffer save;
  save.AppendCString("S");
  TComposedFile sg;
  sg.Reset(kUnnumberedContainer, kContainerSavegame, true);
  sg.SetPrefixPath(m_temp.Path("player.bin"));
  WString key;
  ASSERT_TRUE(sg.AddBuffer(&save, kSavegameDataEntryName, key, 0));
  ASSERT_TRUE(sg.Write(true, m_temp.Path("s.sav"), GetSavegamePassword(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(OpenSavegameContainer(m_temp.Path("s.sav"), GetSavegamePassword()));
  ASSERT_TRUE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
  EXPECT_EQ(MemoryText(m), "S");
}

// What a container cannot carry in front of it is left out, with a line:
// a missing prefix, and one that begins with a container's magic (the file
// would read as that container).
TEST_F(TComposedFileBuilderTest, PrefixesThatCannotBeCarriedAreLeftOut) {
  WriteText(m_temp.Native("other.cor"), "COR5 and the rest of another container");
  const struct {
    const char* prefix;
    const char* line;
  } cases[] = {
      {"missing.bin", "Prefix file '%s' was not found and was left out."},
      {"other.cor", "Prefix file '%s' is not supported and was left out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    TMemoryBuffer data;
    data.AppendCString("DATA");
    TComposedFile sg;
    sg.Reset(kUnnumberedContainer, kContainerSavegame, true);
    sg.SetPrefixPath(m_temp.Path(c.prefix));
    WString key;
    ASSERT_TRUE(sg.AddBuffer(&data, kSavegameDataEntryName, key, 0));
    TLogCapture log;
    ASSERT_TRUE(sg.Write(true, m_temp.Path("s.sav"), GetSavegamePassword(), nullptr, nullptr, nullptr));
    std::string line = c.line;
    line.replace(line.find("%s"), 2, m_temp.Native(c.prefix));
    EXPECT_EQ(log.Count(line), 1) << log.Text();
    const std::vector<uint8_t> file = ReadBytes(m_temp.Native("s.sav"));
    ASSERT_EQ(file.size(), 8u + 26u + 4u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "COR5");
    EXPECT_EQ(std::string(file.end() - 4, file.end()), "DATA") << "no trailer";
  }
}

// A header-less container whose last entry happens to end like a trailer is
// no prefixed one: the trailer must stand right after the end of the last
// entry the game's table gives it.
TEST_F(TComposedFileBuilderTest, AnEntryEndingLikeATrailerIsNoPrefix) {
  const std::string tail = std::string("notes ") + std::string("\x00\x00\x00\x05", 4) + "COM";
  WriteText(m_temp.Native("notes.txt"), tail);
  TComposedFile extra;
  extra.ResetExtra(1, m_temp.Path("game.dat1"), false, kContainerExtra);
  WString key;
  ASSERT_TRUE(extra.AddFile(m_temp.Path("notes.txt"), key, nullptr, 0));
  WriteAndMountHashedGame(extra, m_temp.Path("game.dat1"));
  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, m_temp.Path("notes.txt")));
  EXPECT_EQ(MemoryText(m), tail);
}

// The movie bytes of a test: a pattern, its first 300 bytes scrambled with
// the password as a protected movie stores them.
std::vector<uint8_t> MovieBytes(int seed, size_t size, const WString& password, std::vector<uint8_t>* plain) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed);
  if (plain != nullptr) *plain = bytes;
  TMemoryBuffer head;
  head.Append(bytes.data(), 300);
  head.ApplyPasswordScramble(password);
  std::copy(head.GetData(), head.GetData() + 300, bytes.begin());
  return bytes;
}

std::vector<uint8_t> ReadWhole(TFile& file) {
  TMemoryBuffer all;
  file.ReadAll(all, 0);
  return std::vector<uint8_t>(all.GetData(), all.GetData() + all.GetLength());
}

// In a hashed game a protected movie is a numbered movie part file beside
// the game: named by a key of kind "m" (which the hashed table never
// holds), by the name its table holds when the record's container is such a
// file, or by the part file's own name. Each reads with its head undone;
// the files stay as they are.
TEST_F(TComposedFileBuilderTest, ProtectedMoviesOfAHashedGameAreItsMoviePartFiles) {
  const WString moviePw = GetMoviePassword();
  std::vector<uint8_t> intro, outro, credits;
  const std::vector<uint8_t> introDisk = MovieBytes(1, 2000, moviePw, &intro);
  WriteBytes(m_temp.Native("game.cv002"), introDisk);
  // A part file of the table: the movie stored as it is, and one the
  // builder stored with its head scrambled with the game's password.
  TMemoryBuffer outroBuffer;
  const std::vector<uint8_t> outroDisk = MovieBytes(2, 1500, moviePw, &outro);
  outroBuffer.Append(outroDisk.data(), outroDisk.size());
  MovieBytes(3, 1200, moviePw, &credits);
  WriteBytes(m_temp.Native("credits.ogv"), credits);
  TComposedFile part;
  part.ResetExtra(1, m_temp.Path("game.cv005"), false, kContainerExtraMovie);
  WString key;
  ASSERT_TRUE(part.AddBuffer(&outroBuffer, u"videos/outro.ogv", key, 0));
  ASSERT_TRUE(part.AddFile(m_temp.Path("credits.ogv"), key, nullptr, kEntryHeadScrambled));
  WriteAndMountHashedGame(part, m_temp.Path("game.cv005"));
  const std::vector<uint8_t> partDisk = ReadBytes(m_temp.Native("game.cv005"));

  const struct {
    const char16_t* name;
    std::string path;
    const std::vector<uint8_t>* plain;
  } cases[] = {
      {u"intro.ogv#m#002#00000#", "game.cv002", &intro},
      {u"videos/outro.ogv", "game.cv005", &outro},
      {u"videos\\outro.ogv", "game.cv005", &outro},
      {nullptr, "game.cv005", &credits},  // the file's own name
      {nullptr, "game.cv002", &intro},    // a part file by its name
  };
  for (const auto& c : cases) {
    const WString name = c.name != nullptr ? WString(c.name) : (c.plain == &credits ? m_temp.Path("credits.ogv")
                                                                                      : m_temp.Path("game.cv002"));
    SCOPED_TRACE(WStringToUtf8(name));
    TFile file;
    WString path;
    ASSERT_TRUE(OpenMovieFile(name, file, &path));
    EXPECT_EQ(path, m_temp.Path(c.path));
    EXPECT_EQ(ReadWhole(file), *c.plain);
  }
  // Only movie part files hold protected movies: the game data is none, and
  // neither is a name the game does not have.
  TProtectedMovie movie;
  EXPECT_FALSE(FindProtectedMovie(u"game.ceb", movie));
  EXPECT_FALSE(FindProtectedMovie(u"videos/missing.ogv", movie));
  TFile none;
  EXPECT_FALSE(OpenMovieFile(u"intro.ogv#m#004#00000#", none)) << "no such part file";
  EXPECT_EQ(ReadBytes(m_temp.Native("game.cv002")), introDisk);
  EXPECT_EQ(ReadBytes(m_temp.Native("game.cv005")), partDisk);

  // The game's own movie path names the part files instead of the game file.
  SetMovieBasePath(m_temp.Path("movies/film.cv"));
  ASSERT_TRUE(FindProtectedMovie(u"intro.ogv#m#002#00000#", movie));
  EXPECT_EQ(movie.path, m_temp.Path("movies/film.cv002"));
}

// A picture held in memory with flag 0x08 reads back as it was: its size
// words are scrambled like a file's, or the flag is dropped where the stored
// bytes are not the picture's own.
TEST_F(TComposedFileBuilderTest, PngHeaderFlagOnBuffersReadsBack) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(8, 'h') +
                          std::string("\x00\x00\x01\x40\x00\x00\x00\xF0", 8) + "rest of picture";
  struct Case {
    const char16_t* name;
    std::string bytes;
    uint32_t flags;
    bool wordsScrambled;
  } cases[] = {
      {u"pics/plain.png", png, 0x08, true},
      {u"pics/packed.png", png, 0x08 | 0x01, false},
      {u"pics/secret.png", png, 0x08 | 0x02, false},
      {u"pics/tiny.png", png.substr(0, 20), 0x08, false},
  };
  const WString pw = GetGamePassword();
  std::vector<TMemoryBuffer> buffers(std::size(cases));
  TComposedFile main;
  main.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  for (size_t i = 0; i < std::size(cases); ++i) {
    buffers[i].Append(cases[i].bytes.data(), cases[i].bytes.size());
    ASSERT_TRUE(main.AddBuffer(&buffers[i], cases[i].name, key, cases[i].flags));
  }
  ASSERT_TRUE(main.Write(true, m_temp.Path("game.cor"), pw, nullptr, nullptr, nullptr));
  const std::vector<uint8_t> file = ReadBytes(m_temp.Native("game.cor"));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), pw));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(WStringToUtf8(WString(c.name)));
    const TComposedEntry& e = main.GetEntries()[i];
    EXPECT_EQ((e.flags & 0x08) != 0, c.wordsScrambled);
    if (c.wordsScrambled) {
      EXPECT_NE(LoadBE32(file.data() + static_cast<size_t>(e.offset + 16)), 0x140u);
    }
    TFile f;
    ASSERT_TRUE(f.OpenFromContainers(c.name));
    TMemoryBuffer decoded;
    ASSERT_TRUE(f.ReadDecoded(decoded));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()), c.bytes);
  }
}

TEST_F(TComposedFileBuilderTest, DuplicateHashesAreReportedAndTheLastAddedComesFirst) {
  std::unordered_map<uint32_t, int> seen;
  int a = -1, b = -1;
  for (int i = 0; i < 400000 && a < 0; ++i) {
    const uint32_t h = NameHash32(FormatWString(u"n%d", i));
    auto [it, fresh] = seen.emplace(h, i);
    if (!fresh) {
      a = it->second;
      b = i;
    }
  }
  ASSERT_GE(a, 0) << "no colliding pair found";
  TMemoryBuffer first, second;
  first.AppendCString("first");
  second.AppendCString("second");
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  builder.AddBuffer(&first, FormatWString(u"n%d", a), key, 0);
  builder.AddBuffer(&second, FormatWString(u"n%d", b), key, 0);
  TFile report;
  ASSERT_TRUE(report.Create(m_temp.Path("r.txt")));
  ASSERT_TRUE(builder.Write(true, m_temp.Path("dup.cor"), u"PW", &report, nullptr, nullptr));
  report.Close();
  const std::vector<uint8_t> r = ReadBytes(m_temp.Native("r.txt"));
  EXPECT_NE(std::string(r.begin(), r.end()).find(WStringToUtf8(FormatWString(u"n%d has duplicated hash", b))),
            std::string::npos);
  const std::vector<uint8_t> file = ReadBytes(m_temp.Native("dup.cor"));
  const std::vector<uint8_t> block = Unscrambled(file, 8, 46, u"PW");
  const uint32_t firstOffset = LoadBE32(block.data() + 3 + 8 + 4);
  EXPECT_EQ(firstOffset, static_cast<uint32_t>(builder.GetEntries()[1].offset));
}

TEST_F(TComposedFileBuilderTest, FailedEntriesKeepTheirPlaceWithSizeZero) {
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  WriteText(m_temp.Native("gone.png"), "x");
  ASSERT_TRUE(builder.AddFile(m_temp.Path("gone.png"), key, nullptr, 0));
  ::remove(m_temp.Native("gone.png").c_str());
  TMemoryBuffer ok;
  ok.AppendCString("ok");
  builder.AddBuffer(&ok, u"ok.txt", key, 0);
  TLogCapture log;
  ASSERT_TRUE(builder.Write(true, m_temp.Path("f.cor"), u"PW", nullptr, nullptr, nullptr));
  EXPECT_TRUE(log.Contains("Failed to paste file '" + m_temp.Native("gone.png") + "' into composed file"));
  EXPECT_EQ(builder.GetEntries()[0].size, 0);
  EXPECT_EQ(builder.GetEntries()[1].size, 2);
  // An output below a plain file cannot be created: false, no message needed.
  EXPECT_FALSE(builder.Write(true, m_temp.Path("f.cor/inner.cor"), u"PW", nullptr, nullptr, nullptr));
}

TEST(TPathKeyMapTest, BucketsByNameHash) {
  TPathKeyMap map(16);
  map.GetOrAdd(u"a/b.png") = u"ka";
  map.GetOrAdd(u"c.png") = u"kc";
  ASSERT_NE(map.Find(u"c.png"), nullptr);
  EXPECT_EQ(*map.Find(u"c.png"), u"kc");
  EXPECT_EQ(map.Find(u"a\\b.png"), nullptr);  // keys are compared as written
  EXPECT_EQ(TPathKeyBucket::Bucket(u"a/b.png", 16), NameHash32(u"a/b.png") % 16);
}

}  // namespace
