#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/base64.h"
#include "engine/crypto/checksum.h"
#include "engine/crypto/random_key.h"
#include "engine/crypto/rijndael.h"

namespace ombrel::engine::crypto {
namespace {

TEST(Checksum, PublishedCheckValues) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16Arc(check.data(), check.size()), 0xBB3D);
  EXPECT_EQ(Crc32(check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc16Arc(nullptr, 0), 0);
  // Running checksums continue where the previous piece stopped.
  EXPECT_EQ(Crc32(check.data() + 4, 5, Crc32(check.data(), 4)), 0xCBF43926u);
  EXPECT_EQ(Crc16Arc(check.data() + 4, 5, Crc16Arc(check.data(), 4)), 0xBB3D);
}

TEST(Base64, RoundTripsAndRejectsGarbage) {
  const struct {
    std::string plain, encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
               {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), c.plain);
  }
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
  for (const char* bad : {"Zm9", "Zm=v", "Z!9v", "Zg==Zg==", "Z==="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Rijndael, KeepsLengthAndNeedsTheKey) {
  for (size_t length : {1u, 15u, 16u, 17u, 512u, 4064u}) {
    std::string plain(length, '\0');
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<char>(i * 7 + 3);
    std::string data = plain;
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    ASSERT_TRUE(Encrypt("secret", bytes, length));
    EXPECT_NE(data, plain);
    std::string wrong = data;
    ASSERT_TRUE(Decrypt("Secret", reinterpret_cast<uint8_t*>(wrong.data()), length));
    EXPECT_NE(wrong, plain);
    ASSERT_TRUE(Decrypt("secret", bytes, length));
    EXPECT_EQ(data, plain);
  }
}

TEST(RandomKey, Is32FreshBytes) {
  std::string a = RandomKey();
  std::string b = RandomKey();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace ombrel::engine::crypto
