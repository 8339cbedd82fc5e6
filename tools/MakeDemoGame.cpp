// MakeDemoGame: builds the demo game's file at build time from the source in
// demo/, with the project's own writers and nothing downloaded:
//
//   demo/art/*.svg      -> librsvg + cairo -> PNG entries (skeleton atlas
//                          pages premultiplied)
//   demo/Lamp.cpp       -> skeleton JSON and atlas text entries
//   demo/Globe.cpp      -> the globe's glTF text entry
//   demo/DemoGame.cpp   -> note lists      -> 16-bit WAVE entries
//   demo/MovieFrames.cpp -> cairo + libx264, notes + AAC -> MP4 movie entries
//   DejaVu Sans (fonts-dejavu-core)        -> the font entry
//   demo/scripts/hall.nr -> MakeNemraLibrary --script -> a module text, the
//                          code of the game's block container
//   BuildDemoGame       -> game registry   -> "CBIN" game data, entry "game.ceb"
//   every entry         -> "COR5" container under the default game password
//   every entry         -> a file of "project/" beside it: the editor project
//
//   MakeDemoGame <demo folder> <font file> <output game.ceb> <hall module>
//                [--crowd <count> <animate every>]
//
// With --crowd the hall gets that many extra objects (demo/Crowd.cpp; every
// so many animated, 0 for none) and only the game file is written: the
// games of the scale benchmark (bench/SceneScaleBench.cpp).
#include <librsvg/rsvg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "data/schema/TCorvantineGame.h"
#include "DemoGame.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TMemoryBuffer.h"

namespace {

using TBytes = std::vector<uint8_t>;

struct TEntry {
  std::string name;
  TBytes bytes;
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "MakeDemoGame: %s\n", message.c_str());
  return false;
}

// What the engine's code logs while the builder makes the game: with the
// log at warning level, every line it writes is a warning or an error (a
// field the data version does not have, a link that cannot be made ...),
// which the game data the builder makes must not give: each fails the
// build. The lines go into memory as well as to the standard output.
class TLogCapture {
 public:
  TLogCapture() : m_stream(open_memstream(&m_text, &m_size)) {
    m_target.stream = m_stream;
    m_previousLevel = gLogLevel;
    SetLogLevel(LOG_WARNING);
    m_previous = SetLogFile(&m_target);
  }
  ~TLogCapture() {
    End();
    std::free(m_text);
  }
  // The lines logged until now; the capture ends.
  std::string End() {
    if (m_stream != nullptr) {
      SetLogFile(m_previous);
      SetLogLevel(m_previousLevel);
      std::fclose(m_stream);
      m_stream = nullptr;
    }
    return m_text != nullptr ? std::string(m_text, m_size) : std::string();
  }

 private:
  char* m_text = nullptr;
  size_t m_size = 0;
  FILE* m_stream = nullptr;
  TLogTarget m_target;
  TLogTarget* m_previous = nullptr;
  int m_previousLevel = LOG_MAX;
};

// The engine's form of a path given on the command line.
WString EnginePath(const std::string& path) { return MakeCanonicalPath(Utf8StdStringToWString(path)); }

// The path of another file in the folder of path.
WString Beside(const WString& path, const WString& name) {
  WString other = path;
  ReplaceFileName(other, name);
  return other;
}

bool ReadBytes(const WString& enginePath, TBytes& bytes) {
  const std::string path = WStringToUtf8(enginePath);
  wxFile file;
  if (!file.Open(enginePath, wxFile::read)) return Fail("cannot read " + path);
  const int64_t length = file.Length();
  bytes.resize(static_cast<size_t>(length > 0 ? length : 0));
  const bool complete = bytes.empty() || file.Read(bytes.data(), static_cast<int32_t>(bytes.size())) == length;
  file.Close();
  return complete || Fail("cannot read all of " + path);
}

// [SECTION] Pictures: SVG rendered at its own size into PNG bytes.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  TBytes* out = static_cast<TBytes*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo keeps premultiplied pixels and writes them unpremultiplied; a
// surface premultiplied once more comes out of the PNG writer premultiplied
// once (to within its rounding).
void PremultiplyAgain(cairo_surface_t* surface) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      const uint32_t pixel = row[x];
      const uint32_t alpha = pixel >> 24;
      uint32_t out = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8) out |= (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(surface);
}

bool RenderSvg(const std::string& path, TBytes& png, bool premultiplied) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (handle == nullptr) {
    const std::string why = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return Fail(path + ": " + why);
  }
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1) {
    g_object_unref(handle);
    return Fail(path + ": the SVG has no size in pixels");
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport = {0, 0, width, height};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  bool written = false;
  if (drawn) {
    cairo_surface_flush(surface);
    if (premultiplied) PremultiplyAgain(surface);
    written = cairo_surface_write_to_png_stream(surface, AppendPng, &png) == CAIRO_STATUS_SUCCESS;
  } else if (error != nullptr) {
    Fail(path + ": " + error->message);
    g_error_free(error);
  }
  cairo_surface_destroy(surface);
  return written || Fail(path + ": not rendered");
}

// [SECTION] Sounds: notes mixed into 16-bit mono WAVE.
TBytes RenderSound(const TDemoSound& sound) {
  const std::vector<double> mix = MixDemoNotes(sound, kDemoSampleRate);
  const size_t frames = mix.size();
  constexpr int kHeaderBytes = 44;
  TBytes wav(kHeaderBytes + frames * 2);
  uint8_t* h = wav.data();
  const uint32_t dataBytes = static_cast<uint32_t>(frames * 2);
  std::copy_n("RIFF", 4, h);
  StoreLE32(h + 4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h + 8);
  StoreLE32(h + 16, 16);                   // the format chunk's size
  StoreLE16(h + 20, 1);                    // PCM
  StoreLE16(h + 22, 1);                    // mono
  StoreLE32(h + 24, kDemoSampleRate);
  StoreLE32(h + 28, kDemoSampleRate * 2);  // bytes a second
  StoreLE16(h + 32, 2);                    // bytes a frame
  StoreLE16(h + 34, 16);                   // bits a sample
  std::copy_n("data", 4, h + 36);
  StoreLE32(h + 40, dataBytes);
  for (size_t i = 0; i < frames; ++i) {
    StoreLE16(h + kHeaderBytes + i * 2, static_cast<uint16_t>(static_cast<int16_t>(std::lround(mix[i] * 32767))));
  }
  return wav;
}

// [SECTION] The container
// The game data goes in as "CBIN" (the writer picks the format by the
// extension), written beside the output for a moment.
bool GameDataBytes(const std::string& demoFolder, const std::string& hallModulePath, const WString& output,
                   const TDemoCrowd& crowd, TBytes& data) {
  TBytes script;
  if (!ReadBytes(EnginePath(demoFolder + "/" + kDemoStartupScript), script)) return false;
  TBytes hallModule;
  if (!ReadBytes(EnginePath(hallModulePath), hallModule)) return false;
  TCorvantineGame registry;
  BuildDemoGame(registry, std::string(script.begin(), script.end()), std::string(hallModule.begin(), hallModule.end()),
                crowd);
  const WString path = Beside(output, u"demo-data.ceb");
  if (!registry.SaveToFile(path, nullptr)) return Fail("the game data was not written");
  const bool read = ReadBytes(path, data);
  RemoveFile(path);
  return read;
}

// The demo as an editor project: every entry a file of a folder "project"
// beside the game file, the game data ("CBIN") as "game.ceb" among them. A
// player opening it runs the game from the files, with the developer tools
// of an editor project.
bool WriteProjectFolder(const std::vector<TEntry>& entries, const WString& output) {
  const WString folder = Beside(output, u"project");
  for (const TEntry& entry : entries) {
    WString path = folder + u"\\" + Utf8StdStringToWString(entry.name);
    NormalizePathSeparators(path);
    WString parent = path;
    ReplaceFileName(parent, u"");
    if (!MakeDirectories(parent)) return Fail("cannot make the folder of " + entry.name);
    wxFile file;
    if (!file.Open(path, wxFile::write) ||
        file.Write(entry.bytes.data(), int32_t(entry.bytes.size())) != int32_t(entry.bytes.size())) {
      return Fail("cannot write the project file " + entry.name);
    }
  }
  return true;
}

bool WriteContainer(std::vector<TEntry>& entries, const WString& output) {
  std::vector<TMemoryBuffer> buffers(entries.size());
  TComposedFile container;
  const bool hashed = true;
  container.Reset(kUnnumberedContainer, kContainerMain, hashed);
  WString key;
  for (size_t i = 0; i < entries.size(); ++i) {
    buffers[i].Append(entries[i].bytes.data(), entries[i].bytes.size());
    if (!container.AddBuffer(&buffers[i], Utf8StdStringToWString(entries[i].name), key, 0)) {
      return Fail("cannot add " + entries[i].name);
    }
  }
  // The builder names a main container "*.cor"; the game file is then
  // renamed to what the player looks for.
  const WString built = Beside(output, u"demo-build.cor");
  const bool writeTable = true;
  if (!container.Write(writeTable, built, GetGamePassword(), nullptr, nullptr, nullptr)) {
    return Fail("the container was not written");
  }
  if (FileExists(output)) RemoveFile(output);
  return RenameFile(built, output) || Fail("cannot rename the container to " + WStringToUtf8(output));
}

}  // namespace

// The count and the animated share of "--crowd <count> <animate every>";
// false for anything else.
bool ParseCrowd(char** args, TDemoCrowd& crowd) {
  if (std::string(args[0]) != "--crowd") return false;
  char* end = nullptr;
  const long count = std::strtol(args[1], &end, 10);
  if (*end != '\0' || count < 1 || count > 1000000) return false;
  const long every = std::strtol(args[2], &end, 10);
  if (*end != '\0' || every < 0 || every > 1000000) return false;
  crowd.count = static_cast<int>(count);
  crowd.animateEvery = static_cast<int>(every);
  return true;
}

int main(int argc, char** argv) {
  TDemoCrowd crowd;
  if (!(argc == 5 || (argc == 8 && ParseCrowd(argv + 5, crowd)))) {
    std::fprintf(stderr,
                 "usage: MakeDemoGame <demo folder> <font file> <output game.ceb> <hall module>"
                 " [--crowd <count> <animate every>]\n");
    return 2;
  }
  const std::string demoFolder = argv[1];
  const WString output = EnginePath(argv[3]);
  TLogCapture log;

  std::vector<TEntry> entries;
  std::vector<const std::vector<TDemoPicture>*> pictureLists = {&DemoPictures(), &DemoHeroPictures(),
                                                                &DemoTalkPictures(), &DemoModelPictures()};
  if (crowd.count > 0) pictureLists.push_back(&DemoCrowdPictures());
  for (const std::vector<TDemoPicture>* list : pictureLists) {
    for (const TDemoPicture& picture : *list) {
      TEntry entry{picture.entry, {}};
      if (!RenderSvg(demoFolder + "/" + picture.svg, entry.bytes, false)) return 1;
      entries.push_back(std::move(entry));
    }
  }
  for (const TDemoPicture& picture : DemoSkeletonPictures()) {
    TEntry entry{picture.entry, {}};
    if (!RenderSvg(demoFolder + "/" + picture.svg, entry.bytes, true)) return 1;
    entries.push_back(std::move(entry));
  }
  for (const std::vector<TDemoTextFile>* files : {&DemoSkeletonFiles(), &DemoModelFiles()}) {
    for (const TDemoTextFile& file : *files) {
      const std::string text = file.text;
      entries.push_back({file.entry, TBytes(text.begin(), text.end())});
    }
  }
  for (const auto* sounds : {&DemoSounds(), &DemoTalkSounds()}) {
    for (const TDemoSound& sound : *sounds) entries.push_back({sound.entry, RenderSound(sound)});
  }
  for (const TDemoMovie& movie : DemoMovies()) {
    TEntry entry{movie.entry, {}};
    if (!RenderDemoMovie(movie, entry.bytes)) return 1;
    entries.push_back(std::move(entry));
  }
  TEntry font{kDemoFontEntry, {}};
  if (!ReadBytes(EnginePath(argv[2]), font.bytes)) return 1;
  entries.push_back(std::move(font));
  TEntry data{"game.ceb", {}};
  if (!GameDataBytes(demoFolder, argv[4], output, crowd, data.bytes)) return 1;
  entries.push_back(std::move(data));
  const std::string logged = log.End();
  if (!logged.empty()) {
    Fail("the game data was built with warnings or errors in the log:\n" + logged);
    return 1;
  }

  if (crowd.count == 0 && !WriteProjectFolder(entries, output)) return 1;
  if (!WriteContainer(entries, output)) return 1;
  std::printf("MakeDemoGame: wrote %s (%zu entries)\n", argv[3], entries.size());
  return 0;
}
