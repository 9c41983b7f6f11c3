/*
 * Tests enciphered tables and the conversion of old tables. Each enciphered case runs twice: with
 * the engine's Rijndael cipher and with an XOR cipher installed through SetTableCipherFactory,
 * which TearDown resets to nullptr. The record bytes are enciphered and the record id and NULL map
 * stay plain, with the CRC text of the plain record bytes stored beside them. A wrong password
 * makes Open return -3. A table in the 2.0 short-header layout, built byte by byte, is converted
 * to version 4.5 on opening unless the table is read-only.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/rijndael_table_cipher.h"
#include "engine/table/table_cipher.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

using table_bytes::GetInt32;
using table_bytes::PutDouble;
using table_bytes::PutInt32;
using table_bytes::PutShortString;

// A length-preserving stand-in cipher, keyed by the password, installed
// through SetTableCipherFactory: the table storage works with any cipher.
class XorCipher : public TTableCipher {
 public:
  explicit XorCipher(const std::string& password) {
    // The key starts at 17 and folds in each password character as key * 31 + c.
    for (char c : password) key_ = static_cast<char>(key_ * 31 + c);
  }
  void Encipher(char* data, size_t length, const TCipherIv&) override { Apply(data, length); }
  void Decipher(char* data, size_t length, const TCipherIv&) override { Apply(data, length); }

 private:
  void Apply(char* data, size_t length) const {
    // XOR with key plus position is its own inverse, so Encipher and Decipher share it and the IV
    // is ignored.
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<char>(data[i] ^ (key_ + static_cast<char>(i)));
  }
  char key_ = 17;
};

enum class CipherKind { kRijndael, kXorStandIn };

const char* NameOf(CipherKind kind) {
  return kind == CipherKind::kRijndael ? "Rijndael" : "XorStandIn";
}
// Lets gtest print the parameter by name in failure messages.
void PrintTo(CipherKind kind, std::ostream* out) {
  *out << NameOf(kind);
}

// Every case runs with the engine's Rijndael cipher (the default, installed
// by nobody) and with a stand-in installed by the application.
class CipherTest : public ::testing::TestWithParam<CipherKind> {
 protected:
  void SetUp() override {
    if (GetParam() == CipherKind::kXorStandIn)
      SetTableCipherFactory([](const std::string& password) { return std::make_unique<XorCipher>(password); });
    TTableCreateParams params = IntStringTable();
    params.fields.push_back({"M", ftMemo, 0, false});
    params.encrypted = true;
    // The password must be set on the link before Create, because the table is created enciphered.
    h.link.password = "secret";
    h.Create(params);
    ASSERT_EQ(h.Open(), 0);
  }
  void TearDown() override {
    h.Close();
    // Resets the factory so that tests run later get the default cipher again.
    SetTableCipherFactory(nullptr);
  }
  TableHarness h;
};

INSTANTIATE_TEST_SUITE_P(Ciphers, CipherTest,
                         ::testing::Values(CipherKind::kRijndael, CipherKind::kXorStandIn),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST(CrcTextTest, IsTheBase64OfTheCrc32LeastSignificantByteFirst) {
  // The 4 CRC bytes give 8 Base64 characters; an empty input has CRC 0, giving "AAAAAA==".
  EXPECT_EQ(CrcText("123456789", 9), "Jjn0yw==");  // CRC-32 0xCBF43926
  EXPECT_EQ(CrcText("", 0), "AAAAAA==");
}

TEST_P(CipherTest, RecordDataIsEncipheredWithItsCrcTextBesideIt) {
  Rec rec(h.T());
  rec.Int(0, 42).Str(1, "confidentiel");
  h.T().qvAppendRecord(rec.data(), 0);
  h.T().qvAddBLOBRecord();
  std::vector<char> memo(700, 'm');
  h.T().WriteBLOBValue(&memo, 2, 0);
  TRecordLayout layout = h.T().Layout();
  h.Close();

  const char* stored = &h.Bytes(".dat")[static_cast<size_t>(layout.dataStart)];
  // The first 25 bytes of the record are enciphered, so they differ from the plain record.
  EXPECT_NE(std::memcmp(stored, rec.data(), 25), 0);
  // The search starts at byte 4, after the integer field, where the string is stored.
  EXPECT_EQ(std::string(stored + 4, 25 - 4).find("confidentiel"), std::string::npos);
  EXPECT_EQ(GetInt32(stored + 25), 1);  // the id stays plain
  EXPECT_EQ(stored[29], 4);             // and the NULL map (M is NULL)
  // Byte 30 holds 8, the length of the CRC text that follows at 31.
  EXPECT_EQ(stored[30], 8);
  // The CRC text is computed over the plain 25 bytes, not over the enciphered ones.
  EXPECT_EQ(std::string(stored + 31, 8), CrcText(rec.data(), 25));
  EXPECT_EQ(h.Bytes(".dat")[278], 1);
  // The 700-byte memo is enciphered in the block file as well.
  EXPECT_EQ(std::string(h.Bytes(".bdf").data(), 700).find("mmm"), std::string::npos);

  ASSERT_EQ(h.Open(), 0);
  Rec back(h.T(), h.T().GetRecord(0));
  EXPECT_EQ(back.GetInt(0), 42);
  EXPECT_EQ(back.GetStr(1), "confidentiel");
  std::vector<char> read;
  h.T().ReadBLOBValue(read, 2, 0);
  EXPECT_EQ(read, memo);
}

TEST_P(CipherTest, WrongOrEmptyPasswordGivesMinusThree) {
  h.T().qvAppendRecord(Rec(h.T()).Int(0, 1).data(), 0);
  h.T().qvAddBLOBRecord();
  h.Close();
  for (const char* password : {"wrong", "Secret", ""}) {
    h.link.password = password;
    // A password that differs only in case, and an empty one, are rejected just like a wrong one.
    EXPECT_EQ(h.Open(), -3) << password;
  }
  h.link.password = "secret";
  ASSERT_EQ(h.Open(), 0);
  TDatasetLink other;
  other.password = "wrong";
  // A second link with a wrong password is rejected by ConnectDataset with an error, while the
  // table is already open.
  EXPECT_EQ(ErrorOf([&] { h.T().ConnectDataset(&other); }),
            "TVelaDataManager.ConnectDataset - Inavlid password for table \"T\"");
}

TEST_P(CipherTest, DamagedEncipheredRecordFailsItsCrc) {
  std::vector<char> record(static_cast<size_t>(h.T().Layout().recordSize));
  Rec rec(h.T());
  rec.Int(0, 5);
  std::memcpy(record.data(), rec.data(), record.size());
  // Flag 1 enciphers the buffer in place and flag 0 deciphers it and checks the CRC.
  h.T().ChangeBufferEncryption(record.data(), 1);
  // One flipped byte in the enciphered data (byte 2) and one in the stored CRC text (crcOffset +
  // 3) must each fail the check.
  for (size_t at : {size_t{2}, static_cast<size_t>(h.T().Layout().crcOffset + 3)}) {
    std::vector<char> damaged = record;
    damaged[at] ^= 1;
    EXPECT_EQ(ErrorOf([&] { h.T().ChangeBufferEncryption(damaged.data(), 0); }),
              "Error in TVelaDataManager.ChangeBufferEncryption - crc calc error, decoding 2")
        << "byte " << at;
  }
  h.T().ChangeBufferEncryption(record.data(), 0);
  // The undamaged copy deciphers back to the plain 25 bytes.
  EXPECT_EQ(std::memcmp(record.data(), rec.data(), 25), 0);
  EXPECT_EQ(ErrorOf([&] { h.T().ChangeBufferEncryption(nullptr, 0); }),
            "Error in TVelaDataManager.ChangeBufferEncryption - buffer 0 pointer.");
}

TEST(RijndaelTableCipherTest, EqualDataUnderOtherIdsGivesOtherCipherBytes) {
  // The IV carries the id: two records with the same fields do not share a
  // key stream, and neither do two BLOB values with different contents.
  std::string plain(64, 'x');
  auto enciphered = [&](const std::string& text, const TCipherIv& iv) {
    std::string bytes = text;
    TRijndaelTableCipher("secret").Encipher(bytes.data(), bytes.size(), iv);
    return bytes;
  };
  std::string crc = CrcText(plain.data(), plain.size());
  const char id1[4] = {1, 0, 0, 0}, id2[4] = {2, 0, 0, 0};
  std::string a = enciphered(plain, RecordIv(id1, crc));
  EXPECT_NE(a, plain);
  EXPECT_NE(a, enciphered(plain, RecordIv(id2, crc)));
  // BlobIv depends only on the CRC text, so two values with different contents get different key
  // streams.
  EXPECT_NE(enciphered(plain, BlobIv(crc)), enciphered(plain, BlobIv(CrcText("y", 1))));
  std::string back = a;
  TRijndaelTableCipher("secret").Decipher(back.data(), back.size(), RecordIv(id1, crc));
  EXPECT_EQ(back, plain);
  back = a;
  // Deciphering with a password that differs only in case does not give back the plain text.
  TRijndaelTableCipher("Secret").Decipher(back.data(), back.size(), RecordIv(id1, crc));
  EXPECT_NE(back, plain);
}

// A table of format 2.0 in the short header layout: 56-byte header, 32-byte
// field headers, fields I (integer) and S (string of 5).
std::vector<char> OldTable() {
  // A 56-byte header, two 32-byte field headers and two records of 42 bytes each.
  std::vector<char> dat(56 + 2 * 32 + 2 * 42, 0);
  PutInt32(&dat[0], 2);
  PutShortString(&dat[4], 24, "id");
  PutInt32(&dat[28], 2);
  PutInt32(&dat[32], 2);
  PutDouble(&dat[40], 2.0);
  dat[48] = static_cast<char>(0xF0);
  PutInt32(&dat[52], 9);
  // In each field header the name is at offset 0, the type byte at 21 and the size at 24.
  PutShortString(&dat[56], 21, "I");
  dat[56 + 21] = ftInteger;
  PutInt32(&dat[56 + 24], 4);
  PutShortString(&dat[88], 21, "S");
  dat[88 + 21] = ftString;
  PutInt32(&dat[88 + 24], 6);
  for (int r = 0; r < 2; ++r) {
    char* rec = &dat[120 + 42 * static_cast<size_t>(r)];
    // Each record holds its integer (10, 20) at 0, its text at 4 and its id (1, 2) at 10.
    PutInt32(rec, 10 * (r + 1));
    std::memcpy(rec + 4, r == 0 ? "Bob" : "alice", r == 0 ? 3 : 5);
    PutInt32(rec + 10, r + 1);
  }
  return dat;
}

TEST(OldVersionTest, TableBelowVersion22IsConvertedToTheCurrentLayout) {
  TableHarness h;
  h.db.store.OpenFile("T.dat", true, false, false);
  h.db.store.Bytes("T.dat") = OldTable();
  ASSERT_EQ(h.Open(), 0);
  EXPECT_DOUBLE_EQ(h.T().Header().version, 4.5);
  // Converting gives the current header layout: dataStart = 284 + 2 * 267 = 818.
  EXPECT_EQ(h.T().Layout().dataStart, 284 + 2 * 267);
  ASSERT_EQ(h.T().RecordCount(), 2);
  Rec second(h.T(), h.T().GetRecord(1));
  EXPECT_EQ(second.GetInt(0), 20);
  EXPECT_EQ(second.GetStr(1), "alice");
  EXPECT_EQ(second.GetId(), 2);
  // The conversion also creates the id index and an index for field S.
  EXPECT_TRUE(h.T().IndexExists("@id"));
  EXPECT_TRUE(h.T().IndexExists("@@S"));
  h.Close();
  std::vector<char>& dat = h.Bytes(".dat");
  EXPECT_DOUBLE_EQ(table_bytes::GetDouble(&dat[268]), 4.5);
  // The converted file is the 818-byte header area followed by the two records, which keep 42
  // bytes each.
  EXPECT_EQ(dat.size(), 818u + 2 * 42u);
  ASSERT_EQ(h.Open(), 0);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(0)).GetStr(1), "Bob");
}

// A read-only table cannot be rewritten, so the conversion raises an error instead of opening the
// table.
TEST(OldVersionTest, ReadOnlyOldTableCannotBeConverted) {
  TableHarness h;
  h.db.store.OpenFile("T.dat", true, false, false);
  h.db.store.Bytes("T.dat") = OldTable();
  h.db.store.OpenFile("T.idx", true, false, false);
  h.link.readOnly = true;
  EXPECT_EQ(ErrorOf([&] { h.Open(); }),
            "Error in TVelaDataManager.ConvertToCurrentTable - table is in ReadOnly mode!");
}

}  // namespace
}  // namespace ombrel::engine::test
