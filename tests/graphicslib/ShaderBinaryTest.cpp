// CSBIN entries (found by language and stage, layouts parsed, hostile
// lengths refused), CSCBIN packing and the built-in shader table's lookup.
#include "graphicslib/ShaderBinary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "files/Digest.h"
#include "graphicslib/BuiltinShaders.h"
#include "support/LogCapture.h"

namespace {

// The logged messages without their time stamps.
std::vector<std::string> Messages(const TLogCapture& log) {
  // Only the first ": " is cut away, so a message that has its own colon, such as "Shader Binary
  // h: the layout", keeps it. A line without any ": " is passed on whole.
  std::vector<std::string> messages;
  for (const std::string& line : log.Lines()) {
    const size_t stamp = line.find(": ");
    messages.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
  }
  return messages;
}

// Builds one entry as language;stage;layoutLength;layout, then codeLength;code. No separator
// stands between the layout and the code length, so a reader finds the second number only by
// stepping over exactly the stated layout bytes. Entry("glsl", "ps", "", "ok") gives
// "glsl;ps;0;2;ok".
std::string Entry(const std::string& language, const std::string& stage, const std::string& layout,
                  const std::string& code) {
  return language + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
         ";" + code;
}

// Six bytes including the line feed; the last test compares exactly that many.
const std::string kMagic = "CSBIN\n";

TEST(ShaderBinaryTest, ShortAndForeignTextsLogWhyTheyFail) {
  struct TCase {
    std::string text;
    std::vector<std::string> messages;
  };
  // The messages build up with how far the text gets. Six bytes or fewer log only "doesnt exist",
  // a longer text with the wrong header adds "incompatible" before it, and a valid one without the
  // language sought puts "doesnt contain" in front of both.
  const TCase cases[] = {
      {kMagic, {"Shader Binary doesnt exist s.bin"}},
      {"CSBIN", {"Shader Binary doesnt exist s.bin"}},
      {"", {"Shader Binary doesnt exist s.bin"}},
      {"CSBIX\nglsl;ps;0;0;", {"Shader Binary incompatible s.bin", "Shader Binary doesnt exist s.bin"}},
      {kMagic + Entry("hlsl3", "ps", "", "x\n") + Entry("hlsl3", "vs", "", "y\n"),
       {"Shader Binary doesnt contain hlsl4 s.bin", "Shader Binary incompatible s.bin",
        "Shader Binary doesnt exist s.bin"}},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    TShaderBinaryEntry entry;
    // The entry starts out filled, so the checks below show that a failed read clears it instead
    // of leaving the caller with an earlier shader.
    entry.code = "stale";
    entry.size = 9;
    EXPECT_FALSE(ReadShaderBinaryEntry(c.text, "s.bin", "hlsl4", "ps", entry)) << c.text;
    EXPECT_EQ(Messages(log), c.messages) << c.text;
    EXPECT_TRUE(entry.code.empty());
    EXPECT_EQ(entry.size, 0);
    EXPECT_TRUE(entry.inputs.empty() && entry.constants.empty());
  }
}

TEST(ShaderBinaryTest, LanguageAndStageCompareWhole) {
  // The names sought are prefixes of stored ones: "hlsl" begins both hlsl3 and hlsl4, and "v"
  // begins "vs". The pair "glsl" and "vs" exists only as halves of different entries, so language
  // and stage have to match in the same entry.
  const std::string text =
      kMagic + Entry("hlsl3", "vs", "", "three\n") + Entry("hlsl4", "vs", "", "four\n") + Entry("glsl", "ps", "", "g");
  TShaderBinaryEntry entry;
  TLogCapture log(LOG_ERROR - 1);  // quiet
  EXPECT_FALSE(ReadShaderBinaryEntry(text, "s", "hlsl", "vs", entry));
  EXPECT_FALSE(ReadShaderBinaryEntry(text, "s", "hlsl4", "v", entry));
  EXPECT_FALSE(ReadShaderBinaryEntry(text, "s", "glsl", "vs", entry));
  // The wanted entry is second, so this also needs the hlsl3 entry to be stepped over by its two
  // lengths.
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "hlsl4", "vs", entry));
  EXPECT_EQ(entry.code, "four\n");
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "glsl", "ps", entry));
  EXPECT_EQ(entry.code, "g");
}

TEST(ShaderBinaryTest, LayoutsGiveInputsConstantsAndSize) {
  struct TCase {
    const char* layout;
    std::vector<std::string> inputs;     // name/components/bytes/semantic
    std::vector<std::string> constants;  // name@offset:type
    int size;
  };
  // An input takes four fields. The first '#' ends the inputs and opens the constants, each a name
  // and an offset. A number right after the offset is the type; where a name follows instead, the
  // type is 0, as with "depth;16;#size". "#size" closes the block, so "##size;0;" is a block
  // without constants.
  const TCase cases[] = {
      {"position;2;4;POSITION;uv;2;4;TEXCOORD;", {"position/2/4/POSITION", "uv/2/4/TEXCOORD"}, {}, 0},
      {"position;2;4;POSITION;#mvp_mat;0;depth;16;#size;17;", {"position/2/4/POSITION"},
       {"mvp_mat@0:0", "depth@16:0"}, 17},
      {"#_t_texel;0;5;color;4;#size;8;", {}, {"_t_texel@0:5", "color@4:0"}, 8},
      {"##size;0;", {}, {}, 0},
      {"pos;2;4;POSITION;col;4;1;COLOR;##size;0;", {"pos/2/4/POSITION", "col/4/1/COLOR"}, {}, 0},
      {"#a[1];4;1;lights[2].cutoff;8;#size;12;", {}, {"a[1]@4:1", "lights[2].cutoff@8:0"}, 12},
      // Without a size record the constants read so far stay, size 0.
      {"#m;0;n;4;", {}, {"m@0:0", "n@4:0"}, 0},
      {"", {}, {}, 0},
  };
  for (const TCase& c : cases) {
    const std::string text = kMagic + Entry("hlsl4", "vs", c.layout, "code\n");
    TShaderBinaryEntry entry;
    ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "hlsl4", "vs", entry)) << c.layout;
    std::vector<std::string> inputs, constants;
    for (const TShaderInputRecord& i : entry.inputs) {
      inputs.push_back(i.name + "/" + std::to_string(i.components) + "/" + std::to_string(i.componentBytes) + "/" +
                       i.semantic);
    }
    for (const TShaderConstantRecord& r : entry.constants) {
      constants.push_back(r.name + "@" + std::to_string(r.offset) + ":" + std::to_string(r.type));
    }
    EXPECT_EQ(inputs, c.inputs) << c.layout;
    EXPECT_EQ(constants, c.constants) << c.layout;
    EXPECT_EQ(entry.size, c.size) << c.layout;
    EXPECT_EQ(entry.code, "code\n");
  }
}

TEST(ShaderBinaryTest, CodeKeepsEveryByteAndALastEntryMayBeOneShort) {
  // The explicit length of 6 is needed because the first byte is zero and would otherwise end the
  // literal at once. The ';' and '#' inside check that code is taken by its length and not
  // searched for separators.
  const std::string binary("\x00\x01;#\xff\n", 6);
  std::string text = kMagic + Entry("glsl", "vs", "", "void main(){}\n") + Entry("pssl", "ps", "", binary);
  TShaderBinaryEntry entry;
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "pssl", "ps", entry));
  EXPECT_EQ(entry.code, binary);
  EXPECT_EQ(entry.code.back(), '\n');

  // The stored length stays 6 while five bytes remain. The read still succeeds, reports six bytes
  // and fills the last with zero.
  text.pop_back();  // the built-in texts lack their closing line feed
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "pssl", "ps", entry));
  EXPECT_EQ(entry.code.size(), binary.size());
  EXPECT_EQ(entry.code.back(), '\0');
  EXPECT_EQ(entry.code.substr(0, 5), binary.substr(0, 5));
  // The missing byte concerns only the last entry; the one before it reads as usual.
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "glsl", "vs", entry));

  // Now four bytes remain of the stated six, and the tolerance covers just one.
  text.pop_back();  // two short: not there
  TLogCapture log(LOG_ERROR - 1);
  EXPECT_FALSE(ReadShaderBinaryEntry(text, "s", "pssl", "ps", entry));
}

TEST(ShaderBinaryTest, HostileLengthsEndTheSearchWithoutReadingOutside) {
  // A valid glsl ps entry placed behind a negative length. The reads below must still fail, which
  // shows that a bad length ends the search and is not skipped to reach a later match.
  const std::string good = Entry("glsl", "ps", "", "ok");
  // In the last text "x9" comes to 72 x 10 + 9 = 729, far more than the two bytes that follow it.
  const std::string texts[] = {
      kMagic + "glsl;vs;-5;" + good,                  // a negative layout would move back
      kMagic + "glsl;vs;0;-3;" + good,                // a negative code length
      kMagic + "hlsl3;vs;99;abc",                     // a layout past the end
      kMagic + "hlsl3;vs;0;50;abc",                   // a code past the end
      kMagic + "glsl;ps;0;99999999999999999999;ok",   // a number beyond 32 bits
      kMagic + "glsl;ps;0;-99999999999999999999;ok",  // and below
      kMagic + "glsl;ps;4;ab",                        // the entry sought runs past the end
      kMagic + "glsl;ps;0;5;ab",
      kMagic + ";;;;;;;;",
      kMagic + "glsl;ps;x9;0;",                       // digits are not checked: 'x' - '0' is large
  };
  for (const std::string& text : texts) {
    TLogCapture log;
    TShaderBinaryEntry entry;
    EXPECT_FALSE(ReadShaderBinaryEntry(text, "h", "glsl", "ps", entry)) << text;
    // A search cut short by a bad length also reports the language as not contained, besides the
    // message on the length itself.
    EXPECT_TRUE(log.Contains("Shader Binary doesnt contain glsl h")) << text;
    // Every length that runs outside says so, with the entry it belongs to.
    if (text != kMagic + ";;;;;;;;") {
      // The text made only of semicolons is exempt: its empty fields give no length that runs
      // outside, so the search just finds no match.
      EXPECT_TRUE(log.Contains("Shader Binary h: the ")) << text << log.Text();
    }
    EXPECT_TRUE(entry.code.empty()) << text;
  }
  TLogCapture log;
  TShaderBinaryEntry entry;
  EXPECT_FALSE(ReadShaderBinaryEntry(kMagic + "hlsl3;vs;99;abc", "h", "glsl", "ps", entry));
  EXPECT_TRUE(log.Contains("Shader Binary h: the layout of its hlsl3 vs entry, 99 bytes, lies outside the 3 bytes "
                           "that follow; nothing after it is read"))
      << log.Text();
}

// Layouts absurd in what they say: one warning (once per shader and
// entry) naming the shader, the entry and what is absurd. A constant block
// larger than any back end has (it would take gigabytes) refuses the
// entry; the devices take the rest and leave the absurd part out.
TEST(ShaderBinaryTest, AbsurdLayoutsAreNamedWithWhatIsAbsurd) {
  // "used" is the expected return value, and "said" is the part of the warning after the common
  // prefix. Only the oversized block makes the read fail; a negative size, a bad input or a
  // misplaced constant still returns the entry.
  const struct {
    const char* layout;
    bool used;
    const char* said;
  } cases[] = {
      {"position;5;4;POSITION;", true, "its input \"position\" has 5 components of 4 bytes; that part is left out"},
      {"position;2;-4;POSITION;", true, "its input \"position\" has 2 components of -4 bytes"},
      {"position;2;4;POSITION;##size;2000000000;", false,
       "its constants take 2000000000 floats, more than the 16384 of any back end; the entry is not used"},
      {"##size;-3;", true, "its constants take -3 floats; that part is left out"},
      {"#glow;-1;1;#size;4;", true, "its constant \"glow\" lies at float -1 of a block of 4"},
      {"#glow;0;1;tint;40;4;#size;8;", true, "its constant \"tint\" lies at float 40 of a block of 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const std::string text = kMagic + Entry("glsl", "ps", c.layout, "code\n");
    TLogCapture log(LOG_WARNING);
    // The second read must give the same result as the first while adding no line, so the outcome
    // may not depend on whether the warning was already given.
    for (int read = 0; read < 2; ++read) {
      TShaderBinaryEntry entry;
      EXPECT_EQ(ReadShaderBinaryEntry(text, "glow.bin", "glsl", "ps", entry), c.used);
      EXPECT_EQ(entry.code.empty(), !c.used);
    }
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count(std::string("Shader Binary glow.bin: the layout of its glsl ps entry is absurd: ") + c.said), 1)
        << log.Text();
  }
  // A texture's offset is its slot, not a place in the block.
  TShaderBinaryEntry entry;
  // Slot 3 is beyond the block size of 1, and the entry is accepted all the same.
  EXPECT_TRUE(ReadShaderBinaryEntry(kMagic + Entry("glsl", "ps", "#_t_tex;3;5;#size;1;", "code\n"), "s", "glsl", "ps",
                                    entry));
}

TEST(ShaderBinaryTest, NumbersFollowTheDigitRule) {
  // Every character before the ";" counts as a digit: "1a" is 1 x 10 + 49.
  const std::string layout(59, ' ');
  const std::string text = kMagic + "glsl;ps;1a;" + layout + "0;";
  TShaderBinaryEntry entry;
  // An entry with code length 0 is a successful read, so callers have to go by the return value
  // and not by whether the code is empty.
  ASSERT_TRUE(ReadShaderBinaryEntry(text, "s", "glsl", "ps", entry));
  EXPECT_TRUE(entry.code.empty());
}

TEST(ShaderBinaryTest, CscbinRoundTripsAndPadsToItsStoredLength) {
  // This text is 57 bytes long: 6 of header, 8 for "glsl;vs;", 3 and 22 for the layout, 3 and 15
  // for the code.
  const std::string csbin = kMagic + Entry("glsl", "vs", "position;2;4;POSITION;", "void main() {}\n");
  const std::string packed = CompressShaderBinary(csbin);
  ASSERT_EQ(packed.compare(0, 6, "CSCBIN"), 0);
  EXPECT_EQ(DecompressShaderBinary(packed), csbin);

  // The same stream under a larger stored length.
  std::string body = Base64Decode(packed.substr(6));
  // After the tag, the Base64 body holds a four-byte length, lowest byte first, and then the zlib
  // stream. Here 57 + 10 = 67 is written as 43 00 00 00 in hex, with the stream left alone.
  const uint32_t longer = uint32_t(csbin.size() + 10);
  for (int i = 0; i < 4; ++i) body[size_t(i)] = char((longer >> (8 * i)) & 0xFF);
  const std::string padded = DecompressShaderBinary("CSCBIN" + Base64Encode(body.data(), int32_t(body.size())));
  // The stored length decides the size of the result, and what the stream does not fill is zero.
  ASSERT_EQ(padded.size(), csbin.size() + 10);
  EXPECT_EQ(padded.substr(0, csbin.size()), csbin);
  EXPECT_EQ(padded.substr(csbin.size()), std::string(10, '\0'));
}

TEST(ShaderBinaryTest, DamagedCscbinGivesEmpty) {
  // The 3000 equal letters pack very small, yet the full text is 3021 bytes, which gives the
  // length cases below a known size to miss.
  const std::string csbin = kMagic + Entry("glsl", "ps", "", std::string(3000, 'a'));
  const std::string body = Base64Decode(CompressShaderBinary(csbin).substr(6));
  // Packs any stored length in front of any stream, so each case can spoil one of them alone. The
  // cast to unsigned gives negative lengths defined bytes: -7 becomes F9 FF FF FF.
  auto withLength = [&](int32_t length, std::string stream) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(length) >> (8 * i)) & 0xFF);
    b += stream;
    return "CSCBIN" + Base64Encode(b.data(), int32_t(b.size()));
  };
  const std::string stream = body.substr(4);
  struct TCase {
    std::string text;
    bool logged;
  };
  std::string broken = stream;
  // An XOR with a nonzero value is certain to change the byte, and the middle one lies past the
  // stream's header, so the damage shows only while inflating.
  broken[broken.size() / 2] ^= 0x5A;
  // Texts without the tag, or with fewer than four bytes behind it, give empty silently; once a
  // length can be read, a refusal is logged. The ratio case stays far below 64 MiB, so the size
  // cap cannot be what refuses it. A length one too small fails, whereas one too large is padded,
  // as the test above shows.
  const TCase cases[] = {
      {"", false},
      {"CSCBI", false},
      {"no tag here at all", false},
      {"CSCBIN", false},
      {"CSCBIN" + Base64Encode("abc", 3), false},            // under four bytes
      {withLength(0, stream), true},                         // a stored length of zero
      {withLength(-7, stream), true},                        // negative
      {withLength(64 * 1024 * 1024 + 1, stream), true},      // above 64 MiB
      {withLength(int32_t(stream.size() * 1032 + 1), stream), true},  // beyond zlib's ratio
      {withLength(int32_t(csbin.size() - 1), stream), true},  // more output than room
      {withLength(int32_t(csbin.size()), broken), true},      // a damaged stream
      {withLength(int32_t(csbin.size()), "not zlib"), true},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    EXPECT_EQ(DecompressShaderBinary(c.text), "") << c.text;
    EXPECT_EQ(log.Contains("decompressing shader failed"), c.logged) << c.text;
  }
}

TEST(ShaderBinaryTest, BuiltinTableHoldsTheFiftyFourProgramsInOrder) {
  const char* const names[] = {
      "tunnel.bin", "yuv.bin", "yuv2.bin", "particleHaduken.bin", "outline.bin", "revAA.bin", "hq2x.bin",
      "bicubic.bin", "3d_blur.bin", "3d_ao.bin", "3d_diffuse.bin", "3d_edge.bin", "3d_blobshadow.bin",
      "3d_shadowproj.bin", "3d_geomonly.bin", "3d_toon.bin", "3d_dilation.bin", "3d_blurhori.bin",
      "3d_blurvert.bin", "3d_normal.bin", "colorinterpolate.bin", "text.bin", "color2.bin", "color.bin",
      "stipple.bin", "particles.bin", "commitShift.bin", "textured_grayscale.bin", "textured.bin", "depth.bin",
      "lightmap.bin", "sht_glow.bin", "sht_glowradial.bin", "sht_color.bin", "sht_blur.bin", "sht_transition.bin",
      "sht_ripple1.bin", "sht_ripple2.bin", "sht_ripple3.bin", "sht_ripple4.bin", "sht_tv1.bin", "sht_tv2.bin",
      "sht_tv3.bin", "sht_tv4.bin", "sht_highlight.bin", "sht_chroma.bin", "sht_light.bin", "sht_warp1.bin",
      "sht_warp2.bin", "sht_pearls.bin", "sht_lut.bin", "sht_ascii.bin", "sht_fourbit.bin", "sht_edgeglow.bin"};
  // Adding or removing a built-in shader stops the build here until the list of names is brought
  // in line.
  static_assert(sizeof(names) / sizeof(names[0]) == kBuiltinShaderCount);
  for (int i = 0; i < kBuiltinShaderCount; ++i) {
    // Compares by position, so reordering the table fails even when every name can still be found.
    EXPECT_STREQ(kBuiltinShaderTable[i].name, names[i]);
    std::string text;
    ASSERT_TRUE(FindBuiltinShader(names[i], text)) << names[i];
    // The size stored in the table must equal the length of the text that the lookup hands out.
    EXPECT_EQ(int(text.size()), kBuiltinShaderTable[i].inflatedSize);
    TShaderBinaryEntry vertex, pixel;
    EXPECT_TRUE(ReadShaderBinaryEntry(text, names[i], "glsl", "vs", vertex)) << names[i];
    EXPECT_TRUE(ReadShaderBinaryEntry(text, names[i], "glsl", "ps", pixel)) << names[i];
    EXPECT_FALSE(vertex.inputs.empty()) << names[i];
    EXPECT_TRUE(pixel.inputs.empty() && pixel.constants.empty()) << names[i];
    // GLSL 1.10 / ES 1.00 form: no version line.
    EXPECT_EQ(vertex.code.find("#version"), std::string::npos) << names[i];
    // A code read one byte short would end in a zero byte, so this also shows that the pixel code
    // is complete.
    EXPECT_EQ(pixel.code.back(), '\n') << names[i];
  }
}

TEST(ShaderBinaryTest, BuiltinNamesMatchExactly) {
  // A failed lookup leaves the caller's string as it was, unlike ReadShaderBinaryEntry, which
  // clears its entry.
  std::string text = "unchanged";
  EXPECT_FALSE(FindBuiltinShader("Textured.bin", text));
  EXPECT_FALSE(FindBuiltinShader("textured", text));
  EXPECT_FALSE(FindBuiltinShader("textured.bin ", text));
  EXPECT_FALSE(FindBuiltinShader("", text));
  EXPECT_FALSE(FindBuiltinShader(nullptr, text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(FindBuiltinShader("textured.bin", text));
  // The text comes back already unpacked, starting with the plain header, so it can go straight to
  // ReadShaderBinaryEntry.
  EXPECT_EQ(text.compare(0, 6, kMagic), 0);
}

}  // namespace
