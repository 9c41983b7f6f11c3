// edbtool's table commands (tables, schema, dump, the table part of check)
// on a small container made here.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "command.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/byte_io.h"
#include "engine/table/vela_data_manager.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace ombrel::edbtool {
namespace {

using namespace engine;

// Hands the table manager the same container store whatever handle it asks for. The store lives
// exactly as long as the source, so each StoreSource scope bounds one use of the file.
class StoreSource : public TTableStoreSource {
 public:
  // create: a new container (replacing any) rather than the existing one.
  StoreSource(const std::string& path, bool create) : store(path, "", false, false, dfmNormal, create) {}
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return &store; }
  TVSFSPlainFileSystem store;
};

// Fills one record field by field.
class Row {
 public:
  // Starts from the table's new record buffer. Fields never passed to Set or Text keep their NULL
  // bits, which is how the second row below gets its NULL fields.
  explicit Row(TVelaDataManager& table) : table_(table), bytes_(table.NewRecordBuffer()) {}
  template <typename T>
  Row& Set(int field, T value) {
    // Copies value's raw bytes, so T must match the field's stored width. The fixture uses int32_t
    // for dates and times, double for floats and date-times, and int16_t for booleans and small
    // integers.
    std::memcpy(Slot(field), &value, sizeof value);
    return *this;
  }
  Row& Text(int field, const std::string& text) {
    // The terminating zero is copied too. texte is size 20 with a 21-byte slot, so any text of up
    // to 20 bytes fits.
    std::memcpy(Slot(field), text.c_str(), text.size() + 1);
    return *this;
  }
  const char* data() const { return bytes_.data(); }

 private:
  char* Slot(int field) {
    // Clears the field's bit in the null map, marking it present, before returning its slot. For
    // example, field 5 clears bit 5 of byte nullMapOffset + 0, and field 9 would clear bit 1 of
    // the next byte.
    bytes_[static_cast<size_t>(table_.Layout().nullMapOffset + field / 8)] &= static_cast<char>(~(1 << (field % 8)));
    return bytes_.data() + table_.Layout().fieldOffsets[static_cast<size_t>(field)];
  }
  TVelaDataManager& table_;
  std::vector<char> bytes_;
};

class EdbtoolTables : public ::testing::Test {
 protected:
  // These are the layout field numbers of TACHE. num has no number because it is the record id,
  // not a layout field, which is why the tables command reports 8 fields for 9 declared.
  enum { kQuand, kHeure, kStamp, kTexte, kPrix, kFait, kNombre, kNote };

  // The tables TACHE (every kind of field, two indexes) and JOUR, empty.
  static void CreateTables(const std::string& path) {
    // create=true replaces any container at path, so both tables are made in a new, empty store.
    StoreSource source(path, true);
    TTableCreateParams params;
    params.fields = {{"num", ftAutoInc, 0, false},    {"quand", ftDate, 0, true},      {"heure", ftTime, 0, false},
                     {"stamp", ftDateTime, 0, false}, {"texte", ftString, 20, false}, {"prix", ftFloat, 0, false},
                     {"fait", ftBoolean, 0, false},   {"nombre", ftSmallint, 0, false}, {"note", ftMemo, 0, false}};
    // As the schema test shows, ind_texte comes out descending and case-insensitive on texte,
    // while ind_quand is unique on quand, then heure.
    params.indexes = {{"ind_texte", "texte", "texte", "texte", 0}, {"ind_quand", "quand;heure", "", "", ixUnique}};
    TDatasetLink link;
    TVelaDataManager("TACHE", &source).CreateTable(params, &link);
    TTableCreateParams days;
    days.fields = {{"quand", ftDate, 0, false}};
    TVelaDataManager("JOUR", &source).CreateTable(days, &link);
  }

  void SetUp() override {
    CreateTables(file_);
    // create=false reopens the container CreateTables just made, so the rows are added to it
    // rather than to a fresh one.
    StoreSource source(file_, false);
    TDatasetLink link;
    TVelaDataManager table("TACHE", &source);
    ASSERT_EQ(table.ConnectDataset(&link), 0);
    Row first(table);
    // Per the expected dump, date 733773 prints as 2010-01-01. Time 32707012 ms is 32400000 (9 h)
    // plus 300000 (5 min) plus 7012, printed 09:05:07.012. The stamp adds 37230500 ms
    // (10:20:30.500) to that day counted in milliseconds.
    first.Set(kQuand, int32_t{733773}).Set(kHeure, int32_t{32707012}).Set(kStamp, 733773.0 * 86400000 + 37230500);
    first.Text(kTexte, "caf\xE9, \"noir\"").Set(kPrix, 2.5).Set(kFait, int16_t{1}).Set(kNombre, int16_t{-3});
    table.qvAppendRecord(first.data(), 0);
    // Each appended record gets its BLOB record straight away. Only record 0 then has a note
    // written to it.
    table.qvAddBLOBRecord();
    // The note contains a line break, which later forces dump to quote the field.
    std::vector<char> note = {'l', '\xE0', '\n', 'b', 'a', 's'};
    table.WriteBLOBValue(&note, kNote, 0);
    Row second(table);  // only the required date: every other field NULL
    second.Set(kQuand, int32_t{1});
    table.qvAppendRecord(second.data(), 0);
    table.qvAddBLOBRecord();
    Row third(table);
    // 3652059 dumps as 9999-12-31, and the second row's 1 as 0001-01-01. fait is stored as 0
    // rather than NULL, so it dumps as false.
    third.Set(kQuand, int32_t{3652059}).Text(kTexte, "z").Set(kFait, int16_t{0}).Set(kPrix, 0.1);
    table.qvAppendRecord(third.data(), 0);
    table.qvAddBLOBRecord();
    table.DisconnectDataset(&link);
  }

  // Both streams are emptied before each command, so out_ and err_ hold only the last Run's
  // output. The input string becomes the command's standard input, which load reads.
  int Run(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    out_.str({});
    err_.str({});
    return edbtool::Run(args, in, out_, err_);
  }

  ombrel::test::TempDir dir_;
  std::string file_ = dir_.file("Jours.edb");
  std::ostringstream out_, err_;
};

TEST_F(EdbtoolTables, TablesListsEveryTable) {
  ASSERT_EQ(Run({"tables", file_}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "JOUR\t0 records\t1 fields\t0 BLOB fields\n"
            "TACHE\t3 records\t8 fields\t1 BLOB fields\n");
}

TEST_F(EdbtoolTables, SchemaShowsFieldsAndIndexes) {
  // The table name matches regardless of case: "tache" finds TACHE and is echoed as typed.
  ASSERT_EQ(Run({"schema", file_, "tache"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "table tache: version 4.50, 3 records, BLOB compression 0, not enciphered\n"
            "field num: ftAutoInc, the record id\n"
            "field quand: ftDate, size 8, required\n"
            "field heure: ftTime, size 8\n"
            "field stamp: ftDateTime, size 8\n"
            "field texte: ftString, size 20 (21 bytes)\n"
            "field prix: ftFloat, size 8\n"
            "field fait: ftBoolean, size 2\n"
            "field nombre: ftSmallint, size 2\n"
            "field note: ftMemo, size 0\n"
            "index @num: num ascending; options unique\n"
            "index ind_texte: texte descending case-insensitive; options none\n"
            "index ind_quand: quand ascending, heure ascending; options unique\n");
  // An unknown table returns 1.
  EXPECT_EQ(Run({"schema", file_, "ABSENT"}), 1);
}

TEST_F(EdbtoolTables, DumpWritesCsvInPhysicalOrIndexOrder) {
  const std::string header = "num,quand,heure,stamp,texte,prix,fait,nombre,note\r\n";
  // The doubled quotes escape the quotes stored in texte, and the note is quoted because it holds
  // a line break. The table's single-byte é and à come out as their two UTF-8 bytes.
  const std::string first =
      "1,2010-01-01,09:05:07.012,2010-01-01T10:20:30.500,\"caf\xC3\xA9, \"\"noir\"\"\",2.5,true,-3,\"l\xC3\xA0\nbas\"\r\n";
  const std::string second = "2,0001-01-01,,,,,,,\r\n";
  const std::string third = "3,9999-12-31,,,z,0.1,false,,\r\n";
  ASSERT_EQ(Run({"dump", file_, "TACHE"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), header + first + second + third);
  ASSERT_EQ(Run({"dump", file_, "TACHE", "--index", "ind_texte"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), header + third + first + second);  // descending: NULL last
  // Exit code 1 means the container refused something, such as an unknown index or table. Code 2
  // means the arguments themselves were wrong, as with the unknown option --colour.
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--index", "nope"}), 1);
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--colour", "x"}), 2);
  EXPECT_EQ(Run({"dump", file_, "ABSENT"}), 1);
  EXPECT_NE(err_.str().find("table \"ABSENT\" not found"), std::string::npos) << err_.str();
}

// Reads the container byte for byte, so the test can show that dump changed nothing.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(EdbtoolTables, DumpFiltersAndLocatesThroughTheCursorWithoutWriting) {
  const std::string header = "num,quand,heure,stamp,texte,prix,fait,nombre,note\r\n";
  const std::string first =
      "1,2010-01-01,09:05:07.012,2010-01-01T10:20:30.500,\"caf\xC3\xA9, \"\"noir\"\"\",2.5,true,-3,\"l\xC3\xA0\nbas\"\r\n";
  const std::string second = "2,0001-01-01,,,,,,,\r\n";
  const std::string third = "3,9999-12-31,,,z,0.1,false,,\r\n";
  const std::string before = FileBytes(file_);
  struct Case {
    std::vector<std::string> options;
    std::string rows;
  };
  // Each case lists the extra options and the rows expected after the header. In the ind_quand
  // case the second row comes first, because date 0001-01-01 sorts below 2010-01-01.
  const std::vector<Case> cases = {
      {{"--filter", "quand < '01/01/2011'", "--index", "ind_texte"}, first + second},
      {{"--filter", "quand < '01/01/2011'"}, first + second},
      {{"--filter", "fait = true"}, first},
      {{"--filter", "prix > 1"}, first},
      {{"--filter", "texte = 'Z'"}, ""},
      {{"--filter", "texte = 'Z'", "--case-insensitive"}, third},
      {{"--filter", "texte = ''"}, second},  // an empty quoted value is NULL
      {{"--filter", "[texte] = 'caf'"}, first},
      {{"--filter", "[texte] = 'caf'", "--no-partial"}, ""},
      {{"--filter", "nombre < 0"}, first + second + third},  // NULL is below every value
      {{"--filter", "quand < '01/01/2011' or fait = true"}, first + second},
      {{"--index", "ind_quand", "--filter", "not (quand >= '01/01/2011')"}, second + first},
      {{"--locate", "quand=2010-01-01"}, first},
      {{"--locate", "num=3"}, third},
      {{"--locate", "texte=z", "--index", "ind_texte"}, third},
      {{"--filter", "fait = false", "--locate", "num=3"}, third},
      // The user's UTF-8 against the table's Windows-1252 texts.
      {{"--filter", "texte = 'caf\xC3\xA9'"}, first},
      {{"--filter", "texte like '%\xC3\xA9, %'"}, first},
      {{"--locate", "texte=caf\xC3\xA9, \"noir\"", "--index", "ind_texte"}, first},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"dump", file_, "TACHE"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Every case has at least two options, so options[1] (the filter or locate text in most cases)
    // labels a failure.
    ASSERT_EQ(Run(args), 0) << c.options[1] << ": " << err_.str();
    EXPECT_EQ(out_.str(), header + c.rows) << c.options[1];
  }
  // A locate that finds no row returns 1 and prints not even the header.
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--locate", "num=9"}), 1);
  EXPECT_EQ(out_.str(), "");
  // The locate searches only rows that pass the filter: record 3 has fait false, so it is not
  // found under fait = true.
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--filter", "fait = true", "--locate", "num=3"}), 1);
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--locate", "texte="}), 1);  // a NULL key finds nothing
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--filter", "texte like 'x"}), 1);
  EXPECT_NE(err_.str().find("Unterminated string x"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--index", "absent"}), 1);
  EXPECT_NE(err_.str().find("Error in TVelaDataSet.OpenIndex - index \"absent\" not found!"), std::string::npos)
      << err_.str();
  // A locate with no "=", or with month 13, is an argument error and returns 2.
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--locate", "num"}), 2);
  EXPECT_EQ(Run({"dump", file_, "TACHE", "--locate", "quand=2010-13-01"}), 2);
  // None of the filters, locates or failures above changed a byte of the container.
  EXPECT_EQ(FileBytes(file_), before);
}

TEST_F(EdbtoolTables, CheckCoversEveryTable) {
  ASSERT_EQ(Run({"check", file_}), 0) << out_.str();
  // Both tables are counted, including the empty JOUR.
  EXPECT_NE(out_.str().find("2 tables checked\nhealthy\n"), std::string::npos) << out_.str();
  // A damaged BLOB value: a changed copy of the block file put back.
  ASSERT_EQ(Run({"cat", file_, "TACHE.bdf"}), 0);
  std::string bdf = out_.str();
  // XOR with 0x20 flips one bit of the block file's second byte, enough for record 0's note to
  // fail its CRC check.
  bdf[1] ^= 0x20;
  std::istringstream in(bdf);
  std::ostringstream out, err;
  // put reads the changed bytes from its input stream and stores them back as TACHE.bdf in the
  // container.
  ASSERT_EQ(edbtool::Run({"put", file_, "TACHE.bdf"}, in, out, err), 0) << err.str();
  EXPECT_EQ(Run({"check", file_}), 1);
  EXPECT_NE(out_.str().find("TACHE record 0 field \"note\": Error in TVelaDataManager.qvReadBLOBValue - crc error\n"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("1 problems\n"), std::string::npos) << out_.str();
}

// load is dump's inverse: what dump wrote loads into an empty table of the
// same structure and dumps again the same, ids included.
TEST_F(EdbtoolTables, LoadAppendsWhatDumpWrote) {
  ASSERT_EQ(Run({"dump", file_, "TACHE"}), 0) << err_.str();
  const std::string csv = out_.str();
  const std::string target = dir_.file("copie.edb");
  // A second container with the same two tables, both empty, so the load starts from nothing.
  CreateTables(target);
  ASSERT_EQ(Run({"load", target, "TACHE"}, csv), 0) << err_.str();
  EXPECT_EQ(out_.str(), "loaded 3 record(s)\n");
  ASSERT_EQ(Run({"dump", target, "TACHE"}), 0) << err_.str();
  // The CSV matching exactly shows that ids 1 to 3 were kept rather than renumbered.
  EXPECT_EQ(out_.str(), csv);
  ASSERT_EQ(Run({"check", target}), 0) << out_.str();
  // An empty id takes the next one; LF line ends do as well as CR LF.
  ASSERT_EQ(Run({"load", target, "TACHE"}, "num,quand,heure,stamp,texte,prix,fait,nombre,note\n,2020-02-29,,,neuf,,,,\n"),
            0)
      << err_.str();
  // The empty id became 4, one past the highest id already in the table.
  ASSERT_EQ(Run({"dump", target, "TACHE", "--locate", "num=4"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "num,quand,heure,stamp,texte,prix,fait,nombre,note\r\n4,2020-02-29,,,neuf,,,,\r\n");
}

// A line that cannot be loaded, or a disk that cannot take the records,
// refuses the whole input: nothing is written.
TEST_F(EdbtoolTables, LoadRefusesTheWholeInputForOneBadLine) {
  const std::string header = "num,quand,heure,stamp,texte,prix,fait,nombre,note\r\n";
  const std::string good = "10,2010-01-02,,,bon,,,,\r\n";
  // 70000 is beyond a small integer's range of -32768 to 32767, and the long text is 23 bytes for
  // a field of 20. Id 12, dated 2010-01-02 with no time, collides with the good line on the unique
  // index.
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {header + good + "11,2010-01-03,,,court\r\n", "line 3: 5 fields instead of 9"},
      {header + good + "11,2010-02-30,,,,,,,\r\n", "line 3: field \"quand\": \"2010-02-30\" is not a date YYYY-MM-DD"},
      {header + good + "11,2010-01-03,25:00:00.000,,,,,,\r\n", "line 3: field \"heure\""},
      {header + good + "11,2010-01-03,,,,x,,,\r\n", "line 3: field \"prix\": \"x\" is not a number"},
      {header + good + "11,2010-01-03,,,,,oui,,\r\n", "line 3: field \"fait\": \"oui\" is not true or false"},
      {header + good + "11,2010-01-03,,,,,,70000,\r\n", "line 3: field \"nombre\""},
      {header + good + "11,2010-01-03,,,\"ouvert,,,,\r\n", "line 3: a quoted field that does not end"},
      {header + good + "11,2010-01-03,,,trop long pour le champ,,,,\r\n", "line 3: field \"texte\""},
      {header + good + "1,2010-01-03,,,,,,,\r\n", "line 3: the id 1 is already in the table or the input"},
      {"num,quand,texte\r\n", "line 1: the header line does not name the table's id and fields in order"},
      {header + good + "12,2010-01-02,,,,,,,\r\n", "line 3: "},  // the unique index on quand;heure
  };
  ASSERT_EQ(Run({"dump", file_, "TACHE"}), 0);
  const std::string before = out_.str();
  for (const auto& c : cases) {
    EXPECT_EQ(Run({"load", file_, "TACHE"}, c.input), 1) << c.input;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("nothing was loaded"), std::string::npos) << err_.str();
    ASSERT_EQ(Run({"dump", file_, "TACHE"}), 0);
    EXPECT_EQ(out_.str(), before) << c.input;
  }
  {  // good lines on a full disk: the write fails, and says so
    // Watches every file below the test folder. FailWrite(1) makes the next write or growth fail
    // with no space and, being sticky by default, every later one until the object is destroyed.
    ombrel::test::FaultyDisk disk(dir_.path().string());
    disk.FailWrite(1);
    EXPECT_EQ(Run({"load", file_, "TACHE"}, header + good), 1);
    // Struck shows that the refusal came from the injected fault.
    EXPECT_TRUE(disk.Struck());
    EXPECT_NE(err_.str().find("the records could not be written"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("nothing was loaded"), std::string::npos) << err_.str();
  }
  ASSERT_EQ(Run({"dump", file_, "TACHE"}), 0);
  // With the injector removed, the table still dumps as before: nothing from the load remains.
  EXPECT_EQ(out_.str(), before);
}

// Memos compressed at levels 2 and 3 (PPMd) read back through dump, and
// after repair and compaction still do, with their level kept.
TEST_F(EdbtoolTables, PpmdCompressedMemosSurviveRepairAndCompaction) {
  std::string memo;
  // Builds a memo of at least 5000 bytes from numbered lines, each holding one single-byte ê.
  for (int i = 1; memo.size() < 5000; ++i) memo += "Le " + std::to_string(i) + " juin, f\xEAte de quartier.\n";
  // The memo as dump should print it, with each \xEA byte turned into the two bytes C3 AA.
  const std::string memoUtf8 = [&] {
    std::string text;
    for (char c : memo) text += c == '\xEA' ? std::string("\xC3\xAA") : std::string(1, c);
    return text;
  }();
  for (TCompressionLevel level : {clDefault, clMax}) {
    // The level's number names the table and is looked for in the schema output.
    const std::string name = "NOTES" + std::to_string(level);
    {
      // create=true makes each pass start from a new container that holds only this NOTES table.
      StoreSource source(file_, true);
      TTableCreateParams params;
      params.fields = {{"note", ftMemo, 0, false}};
      params.compression = level;
      TDatasetLink link;
      TVelaDataManager table(name, &source);
      table.CreateTable(params, &link);
      ASSERT_EQ(table.ConnectDataset(&link), 0);
      for (const std::string& text : {memo, std::string("b")}) {
        std::vector<char> record = table.NewRecordBuffer();
        // Clears bit 0 of the null map, marking note, the only field, as present.
        record[static_cast<size_t>(table.Layout().nullMapOffset)] &= ~1;
        table.qvAppendRecord(record.data(), 0);
        table.qvAddBLOBRecord();
        std::vector<char> value(text.begin(), text.end());
        // Writes into the record just appended: RecordCount() - 1 is 0 for the memo and 1 for "b".
        table.WriteBLOBValue(&value, 0, table.RecordCount() - 1);
      }
      table.DisconnectDataset(&link);
    }
    // Repair, compact and check run in that order, and each must succeed before the level and the
    // memos are checked.
    ASSERT_EQ(Run({"repair", file_}), 0) << out_.str() << err_.str();
    ASSERT_EQ(Run({"compact", file_}), 0) << err_.str();
    ASSERT_EQ(Run({"check", file_}), 0) << out_.str();
    ASSERT_EQ(Run({"schema", file_, name}), 0) << err_.str();
    EXPECT_NE(out_.str().find("BLOB compression " + std::to_string(level)), std::string::npos) << out_.str();
    ASSERT_EQ(Run({"dump", file_, name}), 0) << err_.str();
    const std::string dump = out_.str();
    // The comparison starts at ",note", the end of the header, so both rows must follow exactly:
    // the long memo quoted because of its line breaks, and "b" bare.
    EXPECT_TRUE(dump.substr(dump.find(",note")) == ",note\r\n1,\"" + memoUtf8 + "\"\r\n2,b\r\n") << dump;
  }
}

TEST_F(EdbtoolTables, EncipheredTableNeedsThePassword) {
  {
    // A second store object on the same file: the fixture's is closed.
    TVSFSPlainFileSystem store(file_, "", false, false, dfmNormal, false);
    // A local source that hands out the store opened just above.
    struct Source : TTableStoreSource {
      TAbstractPlainFileSystem* store;
      TAbstractPlainFileSystem* GetStoreHandle(int) override { return store; }
    } source;
    source.store = &store;
    TTableCreateParams params;
    params.fields = {{"texte", ftString, 10, false}};
    params.encrypted = true;
    TDatasetLink link;
    // The password travels in the link and is used by both CreateTable and ConnectDataset.
    link.password = "sesame";
    TVelaDataManager("SECRET", &source).CreateTable(params, &link);
    TVelaDataManager table("SECRET", &source);
    ASSERT_EQ(table.ConnectDataset(&link), 0);
    // The temporary Row lives until the end of the full expression, so data() stays valid during
    // the append.
    table.qvAppendRecord(Row(table).Text(0, "cach\xE9").data(), 0);
    table.DisconnectDataset(&link);
  }
  ASSERT_EQ(Run({"tables", file_}), 0);
  // The tables command reports the record count and the enciphered flag without the password.
  EXPECT_NE(out_.str().find("SECRET\t1 records\t1 fields\t0 BLOB fields\tenciphered\n"), std::string::npos);
  EXPECT_EQ(Run({"dump", file_, "SECRET"}), 1);
  EXPECT_NE(err_.str().find("wrong or missing password"), std::string::npos) << err_.str();
  ASSERT_EQ(Run({"dump", file_, "SECRET", "--password", "sesame"}), 0) << err_.str();
  // The header line is skipped. The stored single-byte text comes out as UTF-8.
  EXPECT_EQ(out_.str().substr(out_.str().find("\r\n") + 2), "1,cach\xC3\xA9\r\n");
  // check fails without the password, because SECRET cannot be read.
  EXPECT_EQ(Run({"check", file_}), 1);
  ASSERT_EQ(Run({"check", file_, "--password", "sesame"}), 0) << out_.str();
}

}  // namespace
}  // namespace ombrel::edbtool
