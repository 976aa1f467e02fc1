// The job file reader: good files come back as jobs, every kind of fault as one clear message.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "libs/tovrak/TovrakJob.h"
#include "tests/tovrak/JobFile.h"

namespace tovrak {
namespace {

using test::DataLine;
using test::HeaderLine;
using test::JobFileBytes;
using test::LayoutLine;

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::vector<std::string> BudgetValues(const std::string& recipient) {
    std::vector<std::string> values(test::PlNarFields().size());
    values[0] = "ОББ АД";
    values[3] = "15 септември 2024";
    values[4] = recipient;
    values[5] = "BG80BNBG96611020345678";
    values[10] = "1234,5";
    values[27] = "ЩЩЩЩЩЩ"; // fills its width
    return values;
}

TEST(TovrakJobTest, ReadsBudgetJobAsTheProgramWritesIt) {
    const std::string line1 = DataLine(test::PlNarFields(), BudgetValues("Община Русе"));
    const std::string line2 = DataLine(test::PlNarFields(), BudgetValues("НАП София"));
    ASSERT_EQ(line1.size(), 462u);
    const TJobResult result =
        ParseTovrakJob(Bytes(JobFileBytes(HeaderLine(2, 5, 5, 85, 85, 2, 2),
                                          LayoutLine(test::PlNarFields()), {line1, line2})),
                       "ZOREL.txt");
    ASSERT_TRUE(std::holds_alternative<TTovrakJob>(result))
        << std::get<QString>(result).toStdString();
    const TTovrakJob& job = std::get<TTovrakJob>(result);
    EXPECT_EQ(job.Kind, 2);
    EXPECT_EQ(job.Left, 5);
    EXPECT_EQ(job.Top, 5);
    EXPECT_EQ(job.ScaleX, 85);
    EXPECT_EQ(job.ScaleY, 85);
    EXPECT_EQ(job.Copies, 2);
    EXPECT_EQ(job.PerSheet, 2);
    ASSERT_EQ(job.Fields.size(), 28u);
    EXPECT_EQ(job.Fields[5].Name, "f5");
    EXPECT_EQ(job.Fields[5].Start, 100);
    EXPECT_EQ(job.Fields[5].Width, 22);
    EXPECT_EQ(job.Fields[27].Start, 456);
    ASSERT_EQ(job.Orders.size(), 2u);
    EXPECT_EQ(job.Orders[0][0], "ОББ АД");
    EXPECT_EQ(job.Orders[0][3], "15 септември 2024");
    EXPECT_EQ(job.Orders[0][4], "Община Русе");
    EXPECT_EQ(job.Orders[1][4], "НАП София");
    EXPECT_EQ(job.Orders[0][10], "1234,5");
    EXPECT_EQ(job.Orders[0][27], "ЩЩЩЩЩЩ");
    EXPECT_EQ(job.Orders[0][1], "") << "a blank value has no characters";
}

TEST(TovrakJobTest, ReadsTransferJobWithLfOnlyAndBlankOrder) {
    std::string bytes = HeaderLine(1, 0, -3, 100, 90, 1, 3) + "\n" +
                        LayoutLine(test::TransferFields()) + "\n" +
                        DataLine(test::TransferFields(), {}) + "\n";
    const TJobResult result = ParseTovrakJob(Bytes(bytes), "ZOREL.txt");
    ASSERT_TRUE(std::holds_alternative<TTovrakJob>(result));
    const TTovrakJob& job = std::get<TTovrakJob>(result);
    EXPECT_EQ(job.Top, -3) << "offsets may be negative";
    EXPECT_EQ(job.Fields.back().Name, "F17");
    EXPECT_EQ(job.Fields.back().Start, 356);
    ASSERT_EQ(job.Orders.size(), 1u) << "a line of blanks is one empty order";
    EXPECT_EQ(job.Orders[0].size(), 18);
}

struct TFaultCase {
    const char* Reason;
    std::string Bytes;
    const char* MessagePart;
};

class TovrakJobFaultTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(TovrakJobFaultTest, ReportsTheFault) {
    const TJobResult result = ParseTovrakJob(Bytes(GetParam().Bytes), "ZOREL.txt");
    ASSERT_TRUE(std::holds_alternative<QString>(result)) << GetParam().Reason;
    const QString message = std::get<QString>(result);
    EXPECT_TRUE(message.contains("ZOREL.txt")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().MessagePart)))
        << GetParam().Reason << ": " << message.toStdString();
}

const std::string Layout = "F0(1,17);F1(19,17);";
const std::string Data = std::string(36, ' ');

INSTANTIATE_TEST_SUITE_P(
    Faults, TovrakJobFaultTest,
    ::testing::Values(
        TFaultCase{"empty file", "", "първи ред"},
        TFaultCase{"header only", "1;5;5;85;85;2;2;\r\n", "ред на полетата"},
        TFaultCase{"six values", JobFileBytes("1;5;5;85;85;2;", Layout, {Data}), "7 стойности"},
        TFaultCase{"eight values", JobFileBytes("1;5;5;85;85;2;2;9;", Layout, {Data}),
                   "7 стойности"},
        TFaultCase{"last value without ;", JobFileBytes("1;5;5;85;85;2;2", Layout, {Data}),
                   "\";\""},
        TFaultCase{"setting not an integer", JobFileBytes("1;5;5;8x5;85;2;2;", Layout, {Data}),
                   "Мащаб X"},
        TFaultCase{"unknown kind", JobFileBytes("4;5;5;85;85;2;2;", Layout, {Data}),
                   "непознат вид"},
        TFaultCase{"no copies", JobFileBytes("1;5;5;85;85;0;2;", Layout, {Data}), "Копия"},
        TFaultCase{"no orders per sheet", JobFileBytes("1;5;5;85;85;2;-1;", Layout, {Data}),
                   "На стр."},
        TFaultCase{"entry with ; for ,", JobFileBytes("1;5;5;85;85;2;2;", "F0(1;17);", {Data}),
                   "име(начало,ширина)"},
        TFaultCase{"entry without width",
                   JobFileBytes("1;5;5;85;85;2;2;", "F0(1,17);F1(19);", {Data}), "F1(19)"},
        TFaultCase{"zero width", JobFileBytes("1;5;5;85;85;2;2;", "F0(1,0);", {Data}), "поне 1"},
        TFaultCase{"layout line is the data", JobFileBytes("1;5;5;85;85;2;2;", Data, {}),
                   "ред на полетата"},
        TFaultCase{"no data line", JobFileBytes("1;5;5;85;85;2;2;", Layout, {}),
                   "нито едно нареждане"},
        TFaultCase{"data line cut short", JobFileBytes("1;5;5;85;85;2;2;", Layout, {Data, "ОББ"}),
                   "Ред 4"},
        TFaultCase{"NUL in the header",
                   JobFileBytes(std::string("1;5;5;85;85;2\0;2;", 17), Layout, {Data}),
                   "нулев байт на ред 1"},
        TFaultCase{"start beyond any line",
                   JobFileBytes("1;5;5;85;85;2;2;", "F0(99999999999,17);", {Data}), "най-много"}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST(TovrakJobTest, ReportsFileThatCannotBeRead) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("ZOREL.txt");
    const TJobResult result = ReadTovrakJob(missing);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_TRUE(std::get<QString>(result).contains(missing));
    const TJobResult directory = ReadTovrakJob(dir.path());
    ASSERT_TRUE(std::holds_alternative<QString>(directory)) << "a folder is not a job file";
}

TEST(TovrakJobTest, DecodesEveryCyrillicLetter) {
    std::string all;
    for (int c = 0xC0; c <= 0xFF; ++c)
        all += char(c);
    const QString text = DecodeWindows1251(QByteArray(all.data(), qsizetype(all.size())));
    EXPECT_EQ(text, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(DecodeWindows1251("\xB9"), QString::fromUtf8("№"));
}

} // namespace
} // namespace tovrak
