// Tests of the debug link's frame format, the in-memory link and the
// process-wide link slot.
#include "base/DebugLink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes int values so that 0xFF can be written without a narrowing error, and appends one by one
// so that zero bytes are kept.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back((char)c);
  return s;
}

TEST(DebugLinkFrame, CodeFirstCharacterFirstLengthLittleEndian) {
  EXPECT_EQ(MakeMessageCode("LOGM"), 0x4C4F474D);
  EXPECT_EQ(EncodeDebugLinkFrame(MakeMessageCode("LOGM"), "hi", 2), Bytes({'L', 'O', 'G', 'M', 2, 0, 0, 0, 'h', 'i'}));
  // 258 needs two length bytes with different values, so 02 before 01 shows that the low byte
  // comes first.
  const std::string payload(0x0102, 'z');
  const std::string frame = EncodeDebugLinkFrame(MakeMessageCode("FILE"), payload.data(), (int)payload.size());
  EXPECT_EQ(frame.substr(0, 8), Bytes({'F', 'I', 'L', 'E', 0x02, 0x01, 0, 0}));
  EXPECT_EQ(frame.size(), 8u + payload.size());
  // A null payload or a negative length gives a bare header of 8 bytes with length 0, whatever
  // count was passed.
  EXPECT_EQ(EncodeDebugLinkFrame(MakeMessageCode("NONE"), nullptr, 5), Bytes({'N', 'O', 'N', 'E', 0, 0, 0, 0}));
  EXPECT_EQ(EncodeDebugLinkFrame(MakeMessageCode("NONE"), "x", -3).size(), 8u);
}

TEST(DebugLinkFrame, TakesOnlyCompleteFramesInOrder) {
  std::string buffer = EncodeDebugLinkFrame(MakeMessageCode("AAAA"), "one", 3) +
                       EncodeDebugLinkFrame(MakeMessageCode("BBBB"), nullptr, 0) +
                       EncodeDebugLinkFrame(MakeMessageCode("CCCC"), "three", 5);
  const std::string whole = buffer;
  std::string out = "untouched";

  // Byte by byte: nothing is taken until a frame is complete.
  std::string partial;
  // The first frame has 8 + 3 = 11 bytes and the loop feeds 10 of them, so each take must answer
  // -1 and leave the output text alone.
  for (size_t i = 0; i + 1 < 11; ++i) {
    partial.push_back(whole[i]);
    EXPECT_EQ(TakeDebugLinkFrame(partial, out), -1);
  }
  EXPECT_EQ(out, "untouched");

  EXPECT_EQ(TakeDebugLinkFrame(buffer, out), MakeMessageCode("AAAA"));
  EXPECT_EQ(out, "one");
  EXPECT_EQ(TakeDebugLinkFrame(buffer, out), MakeMessageCode("BBBB"));
  EXPECT_EQ(out, "");  // an empty payload empties out: no stale text of the message before
  EXPECT_EQ(TakeDebugLinkFrame(buffer, out), MakeMessageCode("CCCC"));
  EXPECT_EQ(out, "three");
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(TakeDebugLinkFrame(buffer, out), -1);
}

// The length bytes would be -1 as a signed number, and the frame would then seem complete. It has
// to count as unfinished, with all 9 bytes left in the buffer.
TEST(DebugLinkFrame, AHugeAnnouncedLengthJustWaits) {
  std::string buffer = Bytes({'B', 'I', 'G', '!', 0xFF, 0xFF, 0xFF, 0xFF, 'x'});
  std::string out;
  EXPECT_EQ(TakeDebugLinkFrame(buffer, out), -1);
  EXPECT_EQ(buffer.size(), 9u);
}

TEST(MemoryDebugLink, SendsOnlyWhileConnectedAndAnswersThroughItsResponder) {
  TMemoryDebugLink link;
  EXPECT_TRUE(link.IsConnected());
  link.SetConnected(false);
  link.SendMessage(MakeMessageCode("LOGM"), "x", 1);
  EXPECT_EQ(link.Sent(), "");

  link.SetConnected(true);
  // The responder puts its answer into the receiving side during SendMessage, so the reply is
  // ready without a second thread and does not show up among the sent bytes.
  link.SetResponder([](TMemoryDebugLink& l, int code, const std::string& payload) {
    if (code == MakeMessageCode("FREQ")) l.FeedMessage(MakeMessageCode("FREQ"), "data of " + payload);
  });
  link.SendMessage(MakeMessageCode("FREQ"), "a.txt", 5);
  // Only the request is here: the message sent while disconnected was dropped, not kept for later.
  EXPECT_EQ(link.TakeSent(), EncodeDebugLinkFrame(MakeMessageCode("FREQ"), "a.txt", 5));
  EXPECT_EQ(link.Sent(), "");

  std::string out;
  EXPECT_EQ(link.ReceiveMessage(out), MakeMessageCode("FREQ"));
  EXPECT_EQ(out, "data of a.txt");
  EXPECT_EQ(link.ReceiveMessage(out), -1);

  // A frame that arrives in parts is returned once it is whole.
  const std::string frame = EncodeDebugLinkFrame(MakeMessageCode("PART"), "xyz", 3);
  // Five bytes end inside the header, after the code and one byte of the length.
  link.Feed(frame.substr(0, 5));
  EXPECT_EQ(link.ReceiveMessage(out), -1);
  link.Feed(frame.substr(5));
  EXPECT_EQ(link.ReceiveMessage(out), MakeMessageCode("PART"));
  EXPECT_EQ(out, "xyz");
}

TEST(DebugLinkSlot, NoLinkMeansNotConnected) {
  // The slot is shared by the whole process and the link below is local, so the earlier link must
  // go back before the test ends. The checks are EXPECT, which lets a failure still reach that
  // last line.
  TDebugLink* saved = GetDebugLink();
  SetDebugLink(nullptr);
  EXPECT_FALSE(DebugLinkConnected());
  TMemoryDebugLink link;
  SetDebugLink(&link);
  EXPECT_EQ(GetDebugLink(), &link);
  EXPECT_TRUE(DebugLinkConnected());
  link.SetConnected(false);
  EXPECT_FALSE(DebugLinkConnected());
  SetDebugLink(saved);
}

}  // namespace
