/*
 * Turns WAV and Ogg Vorbis bytes into float clips and writes float samples back out as 16-bit WAV.
 * LoadAudioFile reads the whole file into memory, picks a decoder by extension and puts the path
 * in front of its error. The WAV reader first walks the chunks to find the format and the data,
 * then checks them, and only then converts sample by sample. Both decoders end in
 * AudioClip::Create, which takes over the sample buffer.
 */
#include "engine/audio/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

// WAV numbers are little-endian, so they are put together byte by byte whatever the host's order.
// The top byte is cast first because shifting it as an int could run into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float SampleAt(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    // Copied rather than cast, since a sample may sit at an address not aligned for a float. NaN
    // and infinity become silence so that they cannot spread through the mix.
    std::memcpy(&f, p, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16:
      return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word, and the shift back down by 8 carries the sign
      // along. Bytes 00 00 80 give 0x80000000, then -8388608, which scales to -1.0.
      int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
      return v / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
  }
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

AudioClipPtr DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
  const uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // Chunks can come in varying order with unknown ones between them, so each is stepped over by
  // its own size. The loop ends once fewer than 8 bytes, a chunk header, remain.
  for (std::size_t at = 12; at + 8 <= n;) {
    const uint32_t size = U32(b + at + 4);
    const uint8_t* body = b + at + 8;
    // The declared size is not relied on for reading: it is cut to the bytes really left in the
    // buffer.
    const std::size_t avail = std::min<std::size_t>(size, n - at - 8);
    if (std::memcmp(b + at, "fmt ", 4) == 0 && avail >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
      if (format == 0xFFFE && avail >= 26) format = U16(body + 24);  // the sub-format's first two bytes
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      data = body;
      dataSize = avail;  // a truncated last chunk keeps what is there
    }
    // Chunks are padded to an even length that the size field leaves out: a size of 5 moves on by
    // 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<std::size_t>(size) + (size & 1u);
  }
  const bool isFloat = format == 3 && bits == 32;
  if (format != 1 && !isFloat) {
    error = "unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    return nullptr;
  }
  if (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    error = "unsupported WAV sample size of " + std::to_string(bits) + " bits";
    return nullptr;
  }
  if (channels <= 0 || rate <= 0 || !data) {
    error = data ? "WAV header has no channels or rate" : "WAV file has no fmt or data chunk";
    return nullptr;
  }
  // The checks above keep this from being zero. The division then drops an incomplete last frame:
  // 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames.
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
  const std::size_t frames = dataSize / frameBytes;
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = SampleAt(data + i * (bits / 8), bits, isFloat);
  return AudioClip::Create(std::move(name), std::move(samples), channels, rate);
}

AudioClipPtr DecodeOgg(std::span<const uint8_t> bytes, std::string name, std::string& error) {
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  // The count returned is per channel, hence the multiplication below. The decoder allocates
  // `decoded` with malloc, so it is ours to free on both paths.
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  if (frames < 0 || !decoded) {
    std::free(decoded);
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = decoded[i] / 32768.0f;
  std::free(decoded);
  return AudioClip::Create(std::move(name), std::move(samples), channels, rate);
}

AudioClipPtr LoadAudioFile(const std::filesystem::path& path, std::string name, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string ext = path.extension().string();
  // Lowercased so that ".WAV" and ".wav" pick the same decoder.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  AudioClipPtr clip;
  if (ext == ".wav")
    clip = DecodeWav(bytes, std::move(name), error);
  else if (ext == ".ogg")
    clip = DecodeOgg(bytes, std::move(name), error);
  else
    error = "unknown sound file type \"" + ext + "\" (expected .wav or .ogg)";
  if (!clip) error = path.string() + ": " + error;
  return clip;
}

bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int channels, int frequency,
              std::string& error) {
  if (channels <= 0 || frequency <= 0) {
    error = "no channels or rate";
    return false;
  }
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  // The header is 44 bytes, and each sample takes 2.
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the data.
  PutU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  // Bytes per second: 48000 Hz stereo gives 48000 × 2 × 2 = 192000.
  PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataBytes);
  for (float s : samples) {
    // A value of 1.0 scales to 32768, one more than 16 bits can hold, and is stored as 32767; -1.0
    // fits exactly as -32768.
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // The reader's scale (÷ 32768), so a round trip is within half a step.
    const long q = std::clamp(std::lround(c * 32768.0f), -32768L, 32767L);
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A file that could not be opened also ends up here, because writing to it leaves the stream
  // failed.
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine
