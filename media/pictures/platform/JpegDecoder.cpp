// libjpeg-turbo behind the decoder layer. Errors long-jump back to the
// operation that set the target (the error manager's exit), so the frames
// in between hold plain values only; a job record in the caller's frame
// owns what must be freed after a jump.
#include "media/pictures/platform/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's headers need FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "base/Log.h"
#include "files/TFile.h"
#include "media/pictures/TPictureMEM.h"

namespace {

// Runs libjpeg over a file or a memory range, for the size alone or for a whole decode. The four
// public functions go through RunFile or RunMemory, which create a job, let Prepare connect its
// error handlers and data source, call Run, and clean up with Finish whatever the result. Run
// holds the jump target and makes the libjpeg calls that can jump, so an error anywhere below it
// comes out as false. A file is fed through a buffer the job owns, while a memory range is read
// where it lies.
constexpr size_t kSourceBufferSize = 65536;
const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};

// The base must stay the first member: libjpeg hands back a pointer to it, and ExitWithJump casts
// that to the whole struct to reach the jump target.
struct TJpegErrors {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// The base comes first here too, for the cast in FillFromFile.
struct TJpegFileSource {
  jpeg_source_mgr base;
  TFile* file;
  JOCTET* buffer;  // malloc
};

// libjpeg requires that this handler not return. The jump is valid just while Run is still active.
// The wide string is a temporary that ends with the log statement, before the jump could skip its
// destructor.
void ExitWithJump(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  LOG_TRACE(u"libjpeg: %s", MakeWideString(text));
  longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1);
}

void OutputToTrace(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  LOG_TRACE(u"libjpeg: %s", MakeWideString(text));
}

// Both source callbacks are empty because Prepare sets the source up and Finish frees it.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillFromFile(j_decompress_ptr info) {
  auto* source = reinterpret_cast<TJpegFileSource*>(info->src);
  const int64_t n = source->file->Read(source->buffer, kSourceBufferSize);
  if (n <= 0) {
    // No bytes without reaching the end means a failed read; ERREXIT jumps out and does not come
    // back.
    if (!source->file->Eof()) ERREXIT(info, JERR_FILE_READ);
    // The end of the file: libjpeg gets the end marker it looks for.
    WARNMS(info, JWRN_JPEG_EOF);
    source->base.next_input_byte = kFakeEnd;
    source->base.bytes_in_buffer = 2;
    return TRUE;
  }
  // A partly filled buffer is accepted only as the last one: 100000 bytes arrive as 65536 and then
  // 34464, with the end reached.
  if (n < int64_t(kSourceBufferSize) && !source->file->Eof()) ERREXIT(info, JERR_FILE_READ);
  source->base.next_input_byte = source->buffer;
  source->base.bytes_in_buffer = static_cast<size_t>(n);
  return TRUE;
}

// Skips may run past the buffer: to skip 1000 bytes with 300 left, it uses up the 300, refills and
// moves 700 on. At the end of the data each refill still gives the two marker bytes, so the loop
// finishes.
void SkipInput(j_decompress_ptr info, long count) {
  jpeg_source_mgr* source = info->src;
  while (count > long(source->bytes_in_buffer)) {
    count -= long(source->bytes_in_buffer);
    (*source->fill_input_buffer)(info);
  }
  if (count > 0) {
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
  }
}

// The whole range is in the source from the start, so a call here means the data ran out. The
// warning is counted and later shows up in the damaged flag.
boolean FillFromMemory(j_decompress_ptr info) {
  WARNMS(info, JWRN_JPEG_EOF);
  info->src->next_input_byte = kFakeEnd;
  info->src->bytes_in_buffer = 2;
  return TRUE;
}

// One decompression; the source is a file or a memory range.
struct TJpegJob {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  TJpegFileSource fileSource;
  jpeg_source_mgr memorySource;
  // Tells Finish whether info was set up and has to be destroyed.
  bool created = false;
};

void Prepare(TJpegJob& job, TFile* file, const void* data, size_t size) {
  std::memset(&job.info, 0, sizeof job.info);
  // The error manager must be in place before jpeg_create_decompress, which can already report
  // errors.
  job.info.err = jpeg_std_error(&job.errors.base);
  job.errors.base.error_exit = ExitWithJump;
  job.errors.base.output_message = OutputToTrace;
  std::memset(&job.fileSource, 0, sizeof job.fileSource);
  std::memset(&job.memorySource, 0, sizeof job.memorySource);
  if (file != nullptr) {
    job.fileSource.file = file;
    // Allocated here and kept in the job so that Finish can free it after a jump; Run checks it
    // for null.
    job.fileSource.buffer = static_cast<JOCTET*>(std::malloc(kSourceBufferSize));
    job.fileSource.base.init_source = InitSource;
    job.fileSource.base.fill_input_buffer = FillFromFile;
    job.fileSource.base.skip_input_data = SkipInput;
    job.fileSource.base.resync_to_restart = jpeg_resync_to_restart;
    job.fileSource.base.term_source = TermSource;
  } else {
    job.memorySource.next_input_byte = static_cast<const JOCTET*>(data);
    job.memorySource.bytes_in_buffer = size;
    job.memorySource.init_source = InitSource;
    job.memorySource.fill_input_buffer = FillFromMemory;
    job.memorySource.skip_input_data = SkipInput;
    job.memorySource.resync_to_restart = jpeg_resync_to_restart;
    job.memorySource.term_source = TermSource;
  }
}

// Serves success, a plain false and a jump alike; the flag and the pointer are reset, so a second
// call does nothing.
void Finish(TJpegJob& job) {
  if (job.created) jpeg_destroy_decompress(&job.info);
  job.created = false;
  std::free(job.fileSource.buffer);
  job.fileSource.buffer = nullptr;
}

// Looks at the file's own colour space, known once the header is read; libjpeg does not convert
// these two to RGB.
bool RefuseCmyk(const jpeg_decompress_struct& info) {
  if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK) return false;
  LOG_WARN(u"JPEG pictures in CMYK colours are not supported");
  return true;
}

// Header, and with an output the whole decode.
bool Run(TJpegJob& job, bool fromFile, const TJpegOutput* output, int& width, int& height) {
  // Returns 0 when set and 1 when ExitWithJump lands here. The job lives outside this frame, so
  // its changed fields are still valid after the jump. width and height may already have been
  // written when the result is false.
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.info);
  job.created = true;
  // Nothing beyond the picture cap: libjpeg fails instead of growing.
  job.info.mem->max_memory_to_use = static_cast<long>(GetPictureMemoryLimit());
  if (fromFile) {
    if (job.fileSource.buffer == nullptr) return false;
    job.info.src = &job.fileSource.base;
  } else {
    job.info.src = &job.memorySource;
  }
  if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) return false;
  if (RefuseCmyk(job.info)) return false;
  width = static_cast<int>(job.info.image_width);
  height = static_cast<int>(job.info.image_height);
  if (output == nullptr) return true;
  // Rows are written straight into the caller's memory, so the sizes must match and a row must
  // hold width x 4 bytes before decoding starts.
  if (output->pixels == nullptr || output->width != width || output->height != height ||
      output->stride < output->width * 4) {
    return false;
  }
  // Set after the header, which fills in the defaults, and before the start, which fixes the
  // format. These libjpeg-turbo formats write 255 as alpha.
  job.info.out_color_space = output->bgrOrder ? JCS_EXT_BGRA : JCS_EXT_RGBA;
  jpeg_start_decompress(&job.info);
  if (int(job.info.output_width) != width || int(job.info.output_height) != height ||
      job.info.output_components != 4) {
    return false;
  }
  while (job.info.output_scanline < job.info.output_height) {
    const int y = static_cast<int>(job.info.output_scanline);
    // In a bottom-up picture of height 100, scanline 0 goes to row 99 and scanline 99 to row 0.
    // The 64-bit product keeps large offsets from overflowing an int.
    JSAMPROW row = output->pixels + int64_t(output->bottomUp ? height - 1 - y : y) * output->stride;
    if (jpeg_read_scanlines(&job.info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&job.info);
  // Read after the finish so that its warnings count too. A failed decode leaves the caller's flag
  // untouched.
  if (output->damaged != nullptr) *output->damaged = job.info.err->num_warnings > 0;
  return true;
}

bool RunFile(TFile& file, const TJpegOutput* output, int& width, int& height) {
  // Starts at the beginning each time, so a decode can follow a header read on the same open file.
  file.Seek(0, wxFile::fromStart);
  auto* job = new TJpegJob();
  Prepare(*job, &file, nullptr, 0);
  const bool ok = Run(*job, true, output, width, height);
  Finish(*job);
  delete job;
  return ok;
}

bool RunMemory(const void* data, size_t size, const TJpegOutput* output, int& width, int& height) {
  if (data == nullptr || size == 0) return false;
  auto* job = new TJpegJob();
  Prepare(*job, nullptr, data, size);
  const bool ok = Run(*job, false, output, width, height);
  Finish(*job);
  delete job;
  return ok;
}

}  // namespace

bool JpegReadHeader(TFile& file, int& width, int& height) { return RunFile(file, nullptr, width, height); }

// The size found is dropped here; Run has already compared it with the output's.
bool JpegDecode(TFile& file, const TJpegOutput& output) {
  int width = 0;
  int height = 0;
  return RunFile(file, &output, width, height);
}

bool JpegReadHeaderFromMemory(const void* data, size_t size, int& width, int& height) {
  return RunMemory(data, size, nullptr, width, height);
}

bool JpegDecodeFromMemory(const void* data, size_t size, const TJpegOutput& output) {
  int width = 0;
  int height = 0;
  return RunMemory(data, size, &output, width, height);
}
