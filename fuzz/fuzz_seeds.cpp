// Writes one seed per fuzz target into the given folders: the populated test
// registry as XML, as a CBIN payload and as a chunked, scrambled file.
#include <cstdio>
#include <string>

#include "ProjectFilesTestSupport.h"
#include "data/BinaryProject.h"
#include "data/TXMLWriter.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TMemoryBuffer.h"

namespace {

// Puts the flags byte in front of the data, where a target such as the XML one looks for its
// options. The file is closed even after a short write, and a failing close counts as a failure
// too, since buffered bytes may reach the disk only then.
bool WriteFile(const std::string& path, uint8_t flags, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fputc(flags, f);
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seeds <cbin dir> <xml dir> <chunked dir>\n");
    return 2;
  }
  TTestRegistry r;
  projtest::Populate(r);
  const std::string xml = WStringToUtf8(r.SaveToString());
  // Flags 0 make the XML target load the text as a project, not a savegame, in a single pass.
  if (!WriteFile(std::string(argv[2]) + "/seed.xml", 0, reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) {
    return 1;
  }

  // The CBIN target frames its input itself: store the payload only.
  TXMLStringWriter binary;
  binary.SetSavegame(true);
  if (!r.SaveToWriter(binary)) return 1;
  const TMemoryBuffer& file = binary.GetBuffer();
  TMemoryBuffer payload;
  // Leaves out the 16 bytes in front of the compressed data, so that the buffer can be
  // decompressed in place.
  payload.Append(file.GetData() + 16, file.GetLength() - 16);
  if (!payload.DecompressInPlace(64u << 20)) return 1;
  if (!WriteFile(std::string(argv[1]) + "/seed-savegame.bin", 1, payload.GetData(), payload.GetLength())) return 1;
  // The file as written, its first 16 bytes and compression kept; bit 2 in the flags (4 | 1 = 5)
  // sets it apart from the bare payload above.
  if (!WriteFile(std::string(argv[1]) + "/seed-file.bin", 4 | 1, file.GetData(), file.GetLength())) return 1;
  // Game data: every field of every kind.
  TXMLStringWriter project;
  if (!WriteBinaryProject(r, WString(), nullptr, false, &project)) return 1;
  const TMemoryBuffer& game = project.GetBuffer();
  TMemoryBuffer gamePayload;
  gamePayload.Append(game.GetData() + 16, game.GetLength() - 16);
  if (!gamePayload.DecompressInPlace(64u << 20)) return 1;
  if (!WriteFile(std::string(argv[1]) + "/seed-game.bin", 0, gamePayload.GetData(), gamePayload.GetLength())) {
    return 1;
  }
  // The same payload as seed-game.bin; only the flags byte differs, 2 in place of 0.
  if (!WriteFile(std::string(argv[1]) + "/seed-game-split.bin", 2, gamePayload.GetData(), gamePayload.GetLength())) {
    return 1;
  }

  // A new game of the whole schema, for both targets.
  TCorvantineGame newGame;
  newGame.ResetToNewGame();
  const std::string gameXml = WStringToUtf8(newGame.SaveToString());
  // Bit 3 makes the XML target build the registry with the whole schema, which this text needs.
  if (!WriteFile(std::string(argv[2]) + "/seed-game.xml", 8, reinterpret_cast<const uint8_t*>(gameXml.data()),
                 gameXml.size())) {
    return 1;
  }
  TXMLStringWriter gameFile;
  if (!WriteBinaryProject(newGame, WString(), nullptr, false, &gameFile)) return 1;
  TMemoryBuffer newGamePayload;
  newGamePayload.Append(gameFile.GetBuffer().GetData() + 16, gameFile.GetBuffer().GetLength() - 16);
  if (!newGamePayload.DecompressInPlace(64u << 20)) return 1;
  if (!WriteFile(std::string(argv[1]) + "/seed-newgame.bin", 8 | 2, newGamePayload.GetData(),
                 newGamePayload.GetLength())) {
    return 1;
  }

  // Two chunks, scrambled, with the end mark.
  TMemoryBuffer chunked;
  const size_t half = xml.size() / 2;
  for (int part = 0; part < 2; ++part) {
    const size_t from = part == 0 ? 0 : half;
    // The second part takes whatever the halving left over, so an odd size loses no byte: 101
    // splits into 50 and 51.
    const size_t count = part == 0 ? half : xml.size() - half;
    TMemoryBuffer chunk;
    chunk.Append(xml.data() + from, count);
    // A reader has to undo these two steps in reverse: unscramble first, then decompress.
    chunk.Compress();
    chunk.ApplyPasswordScramble(u"fuzz");
    // Each chunk is framed by two big-endian 32-bit numbers, the plain length and then the stored
    // length, which is taken after both steps above.
    chunked.AppendUInt32BE(static_cast<uint32_t>(count));
    chunked.AppendUInt32BE(static_cast<uint32_t>(chunk.GetLength()));
    chunked.Append(chunk.GetData(), chunk.GetLength());
  }
  // The end mark stands where the next chunk's plain length would be.
  chunked.AppendUInt32BE(0xFFEEFFEE);
  return WriteFile(std::string(argv[3]) + "/seed.chunks", 1, chunked.GetData(), chunked.GetLength()) ? 0 : 1;
}
