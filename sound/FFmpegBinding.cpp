// FFmpeg's demuxers and decoders (libavformat, with libavcodec below it),
// bound at the first call (base/LazyBinding.h): the sound files FFmpeg
// decodes and the movies. libavutil and libswscale are linked as usual.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_AVFORMAT
#define CORV_SONAME_AVFORMAT "libavformat.so"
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
