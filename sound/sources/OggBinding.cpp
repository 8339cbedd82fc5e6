// libvorbisfile and libopusfile (with libvorbis, libopus and libogg),
// bound at the first call (base/LazyBinding.h): loaded with a game's first
// Vorbis or Opus sound.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_VORBISFILE
#define CORV_SONAME_VORBISFILE "libvorbisfile.so"
#endif
#ifndef CORV_SONAME_OPUSFILE
#define CORV_SONAME_OPUSFILE "libopusfile.so"
#endif

// libvorbisfile
CORV_LAZY_LIBRARY(vorbisfile, CORV_SONAME_VORBISFILE);
CORV_LAZY_FUNCTION(vorbisfile, ov_clear);
CORV_LAZY_FUNCTION(vorbisfile, ov_info);
CORV_LAZY_FUNCTION(vorbisfile, ov_open_callbacks);
CORV_LAZY_FUNCTION(vorbisfile, ov_pcm_seek);
CORV_LAZY_FUNCTION(vorbisfile, ov_pcm_tell);
CORV_LAZY_FUNCTION(vorbisfile, ov_pcm_total);
CORV_LAZY_FUNCTION(vorbisfile, ov_read);

// libopusfile
CORV_LAZY_LIBRARY(opusfile, CORV_SONAME_OPUSFILE);
CORV_LAZY_FUNCTION(opusfile, op_bitrate);
CORV_LAZY_FUNCTION(opusfile, op_channel_count);
CORV_LAZY_FUNCTION(opusfile, op_free);
CORV_LAZY_FUNCTION(opusfile, op_open_memory);
CORV_LAZY_FUNCTION(opusfile, op_pcm_seek);
CORV_LAZY_FUNCTION(opusfile, op_pcm_tell);
CORV_LAZY_FUNCTION(opusfile, op_pcm_total);
CORV_LAZY_FUNCTION(opusfile, op_read);
