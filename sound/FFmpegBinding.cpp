// FFmpeg's libraries, bound at the first call (base/LazyBinding.h): the
// demuxers and decoders (libavformat, with libavcodec below it) for the sound
// files FFmpeg decodes and the movies; libswresample, which converts every
// sound to the mixer's rate and format; and libavutil below all of them,
// whose hardware-decoding libraries (VA-API, VDPAU, OpenCL, the media SDK)
// would otherwise sit in the global scope through the GL driver's load.
// libswscale is bound with the picture libraries.
#include "sound/FFmpegBinding.h"

#include "base/LazyBinding.h"

#ifndef CORV_SONAME_AVFORMAT
#define CORV_SONAME_AVFORMAT "libavformat.so"
#endif
#ifndef CORV_SONAME_SWRESAMPLE
#define CORV_SONAME_SWRESAMPLE "libswresample.so"
#endif
#ifndef CORV_SONAME_AVUTIL
#define CORV_SONAME_AVUTIL "libavutil.so"
#endif

CORV_LAZY_LIBRARY(ffmpeg, CORV_SONAME_AVFORMAT);
// libavformat
CORV_LAZY_FUNCTION(ffmpeg, av_dump_format);
CORV_LAZY_FUNCTION(ffmpeg, av_find_best_stream);
CORV_LAZY_FUNCTION(ffmpeg, av_format_inject_global_side_data);
CORV_LAZY_FUNCTION(ffmpeg, av_guess_frame_rate);
CORV_LAZY_FUNCTION(ffmpeg, av_guess_sample_aspect_ratio);
CORV_LAZY_FUNCTION(ffmpeg, av_read_frame);
CORV_LAZY_FUNCTION(ffmpeg, av_read_pause);
CORV_LAZY_FUNCTION(ffmpeg, av_read_play);
CORV_LAZY_FUNCTION(ffmpeg, av_seek_frame);
CORV_LAZY_FUNCTION(ffmpeg, avformat_alloc_context);
CORV_LAZY_FUNCTION(ffmpeg, avformat_close_input);
CORV_LAZY_FUNCTION(ffmpeg, avformat_find_stream_info);
CORV_LAZY_FUNCTION(ffmpeg, avformat_free_context);
CORV_LAZY_FUNCTION(ffmpeg, avformat_match_stream_specifier);
CORV_LAZY_FUNCTION(ffmpeg, avformat_open_input);
CORV_LAZY_FUNCTION(ffmpeg, avformat_seek_file);
CORV_LAZY_FUNCTION(ffmpeg, avio_alloc_context);
CORV_LAZY_FUNCTION(ffmpeg, avio_context_free);
CORV_LAZY_FUNCTION(ffmpeg, avio_feof);
// libavcodec, found through libavformat, which links it
CORV_LAZY_FUNCTION(ffmpeg, av_packet_alloc);
CORV_LAZY_FUNCTION(ffmpeg, av_packet_free);
CORV_LAZY_FUNCTION(ffmpeg, av_packet_move_ref);
CORV_LAZY_FUNCTION(ffmpeg, av_packet_ref);
CORV_LAZY_FUNCTION(ffmpeg, av_packet_unref);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_alloc_context3);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_decode_subtitle2);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_find_decoder);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_flush_buffers);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_free_context);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_get_class);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_open2);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_parameters_to_context);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_receive_frame);
CORV_LAZY_FUNCTION(ffmpeg, avcodec_send_packet);
CORV_LAZY_FUNCTION(ffmpeg, avsubtitle_free);

// libswresample
CORV_LAZY_LIBRARY(swresample, CORV_SONAME_SWRESAMPLE);
CORV_LAZY_FUNCTION(swresample, swr_alloc_set_opts2);
CORV_LAZY_FUNCTION(swresample, swr_convert);
CORV_LAZY_FUNCTION(swresample, swr_free);
CORV_LAZY_FUNCTION(swresample, swr_get_out_samples);
CORV_LAZY_FUNCTION(swresample, swr_init);
CORV_LAZY_FUNCTION(swresample, swr_set_compensation);

// libavutil
CORV_LAZY_LIBRARY(avutil, CORV_SONAME_AVUTIL);
CORV_LAZY_FUNCTION(avutil, av_channel_layout_check);
CORV_LAZY_FUNCTION(avutil, av_channel_layout_compare);
CORV_LAZY_FUNCTION(avutil, av_channel_layout_copy);
CORV_LAZY_FUNCTION(avutil, av_channel_layout_default);
CORV_LAZY_FUNCTION(avutil, av_channel_layout_uninit);
CORV_LAZY_FUNCTION(avutil, av_dict_copy);
CORV_LAZY_FUNCTION(avutil, av_dict_free);
CORV_LAZY_FUNCTION(avutil, av_dict_get);
CORV_LAZY_FUNCTION(avutil, av_dict_set);
CORV_LAZY_FUNCTION(avutil, av_dict_set_int);
CORV_LAZY_FUNCTION(avutil, av_fast_malloc);
CORV_LAZY_FUNCTION(avutil, av_frame_alloc);
CORV_LAZY_FUNCTION(avutil, av_frame_free);
CORV_LAZY_FUNCTION(avutil, av_frame_move_ref);
CORV_LAZY_FUNCTION(avutil, av_frame_unref);
CORV_LAZY_FUNCTION(avutil, av_free);
CORV_LAZY_FUNCTION(avutil, av_freep);
CORV_LAZY_FUNCTION(avutil, av_get_bytes_per_sample);
CORV_LAZY_FUNCTION(avutil, av_get_sample_fmt_name);
CORV_LAZY_FUNCTION(avutil, av_image_get_buffer_size);
CORV_LAZY_FUNCTION(avutil, av_log_set_flags);
CORV_LAZY_FUNCTION(avutil, av_malloc);
CORV_LAZY_FUNCTION(avutil, av_mallocz);
CORV_LAZY_FUNCTION(avutil, av_opt_find);
CORV_LAZY_FUNCTION(avutil, av_opt_set_int);
CORV_LAZY_FUNCTION(avutil, av_rescale_q);
CORV_LAZY_FUNCTION(avutil, av_samples_get_buffer_size);
CORV_LAZY_FUNCTION(avutil, av_strerror);
CORV_LAZY_FUNCTION(avutil, av_strlcpy);
CORV_LAZY_FUNCTION(avutil, av_vlog);

void PreloadSoundConverterLibraries() {
#if CORV_LAZY_BINDING
  PreloadLazyLibrary(&corv_lazy_library_avutil);
  PreloadLazyLibrary(&corv_lazy_library_swresample);
#endif
}
