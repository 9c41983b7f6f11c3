#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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

std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at + 1 < text.size(); at += 2)
    bytes.push_back(uint8_t(std::stoi(text.substr(at, 2), nullptr, 16)));
  return bytes;
}

template <size_t N>
std::array<uint8_t, N> HexArray(const std::string& text) {
  const std::vector<uint8_t> bytes = Hex(text);
  std::array<uint8_t, N> result{};
  EXPECT_EQ(bytes.size(), N);
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), result.begin());
  return result;
}

// Known answers of the published standards: SHA-256 of "abc" (FIPS 180),
// the AES-256 example of FIPS-197 (its appendix C.3) and CFB128-AES256 of
// NIST SP 800-38A (F.3.17 and F.3.18). A cipher that is wrong but still
// its own inverse passes the round trips above and fails here.
TEST(Rijndael, KeyStringBecomesItsSha256Digest) {
  EXPECT_EQ(AesKeyOf("abc"),
            HexArray<32>("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Rijndael, Fips197Aes256BlockIsTheFirstCfbBlockOfZeros) {
  // In CFB the first cipher block is E(key, IV) xor the first plain block:
  // with zero plain bytes it is the block cipher's output for the IV.
  const AesKey key = HexArray<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Iv plainBlock = HexArray<16>("00112233445566778899aabbccddeeff");
  std::vector<uint8_t> data(16, 0);
  ASSERT_TRUE(Encrypt(key, plainBlock, data.data(), data.size()));
  EXPECT_EQ(data, Hex("8ea2b7ca516745bfeafc49904b496089"));
}

TEST(Rijndael, Sp800_38aCfb128Aes256EnciphersAndDeciphers) {
  const AesKey key = HexArray<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Iv iv = HexArray<16>("000102030405060708090a0b0c0d0e0f");
  const std::vector<uint8_t> plain =
      Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
          "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::vector<uint8_t> cipher =
      Hex("dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
          "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471");
  std::vector<uint8_t> data = plain;
  ASSERT_TRUE(Encrypt(key, iv, data.data(), data.size()));
  EXPECT_EQ(data, cipher);
  ASSERT_TRUE(Decrypt(key, iv, data.data(), data.size()));
  EXPECT_EQ(data, plain);
  // A length that is no multiple of the block: the same prefix.
  data.assign(plain.begin(), plain.begin() + 21);
  ASSERT_TRUE(Encrypt(key, iv, data.data(), data.size()));
  EXPECT_EQ(data, std::vector<uint8_t>(cipher.begin(), cipher.begin() + 21));
}

TEST(RandomKey, Is32FreshBytes) {
  std::string a = RandomKey();
  std::string b = RandomKey();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace ombrel::engine::crypto
