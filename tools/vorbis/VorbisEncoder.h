// Ogg Vorbis encoding with libvorbis, shared by the content generator and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes planar channels of `frames` float values in -1..1 as an Ogg Vorbis file of one
// stream (variable bit rate at `quality`, stream `serial`). Empty when the encoder refuses
// the channel count or rate.
std::vector<uint8_t> EncodeVorbis(const std::vector<const float*>& channels, size_t frames, int rate, float quality,
                                  int serial);
