/*
 * Pushes planar float samples through libvorbis and gathers the Ogg pages in one in-memory vector.
 * Headers go first, then each chunk is submitted and drained through analysis, bitrate management
 * and paging before the next. The drain and emit lambdas share the encoder, stream and output
 * state.
 */
#include "VorbisEncoder.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

std::vector<uint8_t> EncodeVorbis(const std::vector<const float*>& channels, size_t frames, int rate, float quality,
                                  int serial)
{
    std::vector<uint8_t> out;
    int ch = int(channels.size());
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, ch, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto emit = [&](const ogg_page& pg) {
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };
    // Flushing forces out a partly filled page, so audio starts on a fresh page, as Ogg Vorbis
    // requires.
    while (ogg_stream_flush(&os, &og))
        emit(og);
    auto drain = [&]() {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                    emit(og);
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t at = 0; at < frames; at += chunk) {
        // 10000 frames give chunks of 4096, 4096 and 1808.
        size_t n = std::min(chunk, frames - at);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (int c = 0; c < ch; c++)
            std::copy(channels[size_t(c)] + at, channels[size_t(c)] + at + n, buf[c]);
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Zero marks end of input, letting the last drain release the buffered tail.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og))
        emit(og);
    // vi goes last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
