// Collects the bytes of a project file, an XML savegame or clipboard text,
// parses them once into the shared document and walks it.
#include "data/ProjectXmlLoader.h"

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/XmlProjectReader.h"
#include "data/hooks/PaintControl.h"
#include "files/ChunkedText.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "files/XmlReading.h"

namespace {

// The shared text and its parsed document: the Rest pass walks what the First pass parsed.
TMemoryBuffer& ProjectReadBuffer() {
  static TMemoryBuffer buffer;
  return buffer;
}
// Built before the program's entry (and safely on an earlier first use).
[[maybe_unused]] TMemoryBuffer& g_projectReadBufferAtStartup = ProjectReadBuffer();
TXmlDocument& ProjectXmlDocument() {
  static TXmlDocument document;
  return document;
}

void ReleaseShared() {
  ProjectXmlDocument().clear();
  ProjectReadBuffer().Free();
}

// The error excerpt: from 8 bytes before the error to the next zero byte,
// at most this long.
constexpr size_t kExcerptLimit = 1024;

// A text the readers can count in 32 bits, as a file's; a longer one is
// refused with a line that names the limit. `source` says where it was read.
bool WithinTextLimit(uint64_t bytes, const char16_t* source) {
  if (bytes <= kMaxXmlTextBytes) return true;
  LOG_ERR(u"Failed to read buffer %s. Its %lld bytes are more than the limit of %lld bytes.", source,
          static_cast<long long>(bytes), static_cast<long long>(kMaxXmlTextBytes));
  return false;
}

// head: the nesting scan begun while the text was read (or null).
bool ParseShared(TXmlHeadScan* head) {
  TMemoryBuffer& buffer = ProjectReadBuffer();
  if (!WithinTextLimit(buffer.GetLength(), u"of project file")) {
    if (head) head->Stop();
    return false;
  }
  if (head && buffer.GetLength() >= buffer.GetCapacity()) head->Stop();  // the zero moves the text
  if (!buffer.AppendByte(0)) {
    LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
    return false;
  }
  char* text = reinterpret_cast<char*>(buffer.GetData());
  ProjectXmlDocument().clear();
  std::string error;
  long offset = 0;
  const size_t length = buffer.GetLength() - 1;
  if (!ParseXmlInPlace(ProjectXmlDocument(), text, length, &error, &offset, head)) {
    // A text refused for its nesting has no position (-1): quote its start.
    const size_t from = static_cast<size_t>(std::clamp<long>(offset - 8, 0, static_cast<long>(length)));
    std::string excerpt(text + from, strnlen(text + from, std::min(kExcerptLimit, length - from)));
    LOG_ERR(u"Failed to read buffer of project file. File is corrupt. Error: %s Position: %lld %s",
            Utf8StdStringToWString(error), static_cast<long long>(offset), Utf8StdStringToWString(excerpt));
    ProjectXmlDocument().clear();
    return false;
  }
  if (!ProjectXmlDocument().first_node()) {
    LOG_ERR(u"Failed to read buffer of project file. File is empty.");
    return false;
  }
  return true;
}

bool Walk(TCorvantine& registry, bool savegame, int rootId, TLoadPass pass, unsigned* versionOut,
          TPaintControl* signalReceiver, EventHandler* progressTarget) {
  if (signalReceiver) signalReceiver->Signal(kPaintSignalProgress, 0, 12);
  TXMLReadContext context;
  context.registry = &registry;
  context.isSavegame = savegame;
  context.expectedRootId = rootId;
  context.pass = pass;
  context.versionOut = versionOut;
  context.progressTarget = progressTarget;
  ReadProjectXmlNode(ProjectXmlDocument().first_node(), context);
  switch (pass) {
    case TLoadPass::First:
      // The game object keeps its legacy block: the Rest pass does not read
      // the game element again, and the upgrade after it needs those values.
      return !context.error;
    case TLoadPass::Rest:
      ReleaseShared();
      // The walk's errors are logged and reported like those of the other passes.
      return !context.error;
    default:
      ReleaseShared();
      return !context.error;
  }
}

// A large plain text's nesting is scanned while it arrives.
class THeadScanArrival : public TTextArrival {
 public:
  void Arrived(uint8_t* text, uint64_t length) override {
    m_head.Arrived(reinterpret_cast<char*>(text), static_cast<size_t>(length));
  }
  void Moving() override { m_head.Stop(); }
  TXmlHeadScan& Head() { return m_head; }

 private:
  TXmlHeadScan m_head;
};
constexpr uint64_t kMinHeadScannedText = uint64_t{8} << 20;

// expectedSize: the length of the stored text when it is known (0 otherwise).
bool ReadAndWalk(TCorvantine& registry, const TByteReadFn& read, uint64_t expectedSize, TProjectTextForm form,
                 const WString& password, bool savegame, int rootId, TLoadPass pass, unsigned* versionOut,
                 TPaintControl* signalReceiver, EventHandler* progressTarget) {
  if (pass > TLoadPass::All) return false;
  if (pass != TLoadPass::Rest) {
    ProjectXmlDocument().clear();
    const bool scrambled = HasFlag(form, TProjectTextForm::Scrambled);
    const bool chunked = HasFlag(form, TProjectTextForm::Chunked);
    THeadScanArrival arrival;
    const bool headScan = !chunked && !scrambled && expectedSize >= kMinHeadScannedText;
    const bool textRead = chunked ? ReadChunkedText(read, scrambled, password, ProjectReadBuffer())
                                  : ReadPlainText(read, scrambled, password, ProjectReadBuffer(), expectedSize,
                                                  headScan ? &arrival : nullptr);
    if (!textRead || !ParseShared(headScan ? &arrival.Head() : nullptr)) {
      arrival.Moving();  // before the text's memory goes
      ReleaseShared();
      return false;
    }
  }
  return Walk(registry, savegame, rootId, pass, versionOut, signalReceiver, progressTarget);
}

}  // namespace

bool LoadProjectXml(TCorvantine& registry, TCedFile& file, const WString& password, int rootId, TLoadPass pass,
                    unsigned* versionOut, TPaintControl* signalReceiver, EventHandler* progressTarget) {
  TByteReadFn read = [&file](void* buffer, int64_t count) { return file.Read(buffer, count); };
  const TProjectTextForm form =
      FlagIf(file.IsChunked(), TProjectTextForm::Chunked) | FlagIf(file.IsScrambled(), TProjectTextForm::Scrambled);
  const int64_t left = file.GetLength() - file.GetPosition();
  return ReadAndWalk(registry, read, left > 0 ? static_cast<uint64_t>(left) : 0, form, password, file.IsSavegame(),
                     rootId, pass, versionOut, signalReceiver, progressTarget);
}

bool LoadProjectXmlBytes(TCorvantine& registry, const uint8_t* data, uint64_t size, TProjectTextForm form,
                         const WString& password, bool savegame, int rootId, TLoadPass pass, unsigned* versionOut) {
  if (!WithinTextLimit(size, u"of project file")) return false;
  return ReadAndWalk(registry, MakeMemoryByteSource(data, size), size, form, password, savegame, rootId, pass,
                     versionOut, nullptr, nullptr);
}

bool LoadClipboardXml(TCorvantine& registry, const WString& text) {
  // Every unit of the text is a byte of it at least.
  if (!WithinTextLimit(text.size(), u"from clipboard")) return false;
  std::string utf8 = WStringToUtf8(text);
  if (!WithinTextLimit(utf8.size(), u"from clipboard")) return false;
  TXmlDocument& document = ProjectXmlDocument();
  document.clear();
  std::string error;
  long offset = 0;
  if (!ParseXmlInPlace(document, utf8.data(), utf8.size(), &error, &offset)) {
    LOG_ERR(u"Failed to read buffer from clipboard. Error: %s Position: %lld", Utf8StdStringToWString(error),
            static_cast<long long>(offset));
    document.clear();
    return false;
  }
  TXMLReadContext context;
  context.registry = &registry;
  context.expectedRootId = 100;
  context.pass = TLoadPass::All;
  ReadProjectXmlNode(document.first_node(), context);
  document.clear();
  return !context.error;
}
