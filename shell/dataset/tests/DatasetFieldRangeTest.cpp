#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"

using namespace ks;

namespace {

std::unique_ptr<TnClientDataSet> Ranged() {
    auto ds = std::make_unique<TnClientDataSet>("CdsLimites");
    ds->FieldDefs().Add("PEQUENO", TFieldType::ftSmallint);
    ds->FieldDefs().Add("INTEIRO", TFieldType::ftInteger);
    ds->FieldDefs().Add("PALAVRA", TFieldType::ftWord);
    ds->FieldDefs().Add("GRANDE", TFieldType::ftLargeint);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFMTBcd, 0, 12, 2);
    ds->FieldDefs().Add("TAXA", TFieldType::ftBCD, 0, 4, 4);
    ds->FieldDefs().Add("LIVRE", TFieldType::ftFMTBcd, 0, 0, 2); // no precision: no limit
    ds->FieldDefs().Add("MOEDA", TFieldType::ftCurrency);
    ds->FieldDefs().Add("DATA", TFieldType::ftDate);
    ds->CreateDataSet();
    return ds;
}

// Writes `v` to `field` by SetValue (path 0) or by AppendRecord (path 1), the two ways a value reaches a row.
void Write(TnClientDataSet& ds, const char* field, const Variant& v, int path) {
    if (path == 0) {
        ds.Append();
        ds.FieldByName(field).SetValue(v);
        ds.Post();
    } else {
        std::vector<Variant> row(size_t(ds.FieldCount()));
        row[size_t(ds.FieldByName(field).Index())] = v;
        ds.AppendRecord(row);
    }
}

} // namespace

// A value outside its field type's range raises a conversion error naming the value and the field, on both write
// paths, and leaves the dataset without the row; the largest values that fit are stored as given.
TEST(DatasetFieldRange, ValuesOutsideTheFieldTypeRaiseNamingValueAndField) {
    struct Case {
        const char* field;
        Variant in;
        const char* named; // the value as the message shows it
    };
    const Case outside[] = {
        {"PEQUENO", 70000, "70000"},
        {"PEQUENO", 32768, "32768"},
        {"PEQUENO", -32769, "-32769"},
        {"PEQUENO", "40000", "40000"},
        {"INTEIRO", int64_t(2147483648), "2147483648"},
        {"INTEIRO", int64_t(-2147483649), "-2147483649"},
        {"INTEIRO", 3e9, "3000000000"},
        {"PALAVRA", -1, "-1"},
        {"PALAVRA", 65536, "65536"},
        {"GRANDE", 1e19, "10000000000000000000"},
        {"VALOR", Decimal::FromString("1e15"), "1000000000000000"},
        {"VALOR", Decimal::FromString("10000000000"), "10000000000"},
        {"VALOR", "-10.000.000.000,00", "-10000000000"},
        {"VALOR", 9999999999.995, "10000000000"}, // rounds up past the limit
        {"TAXA", Decimal::FromString("1"), "1"},
        {"MOEDA", Decimal::FromString("1e15"), "1000000000000000"},
        {"DATA", 1e300, "1e+300"},
    };
    for (int path = 0; path < 2; ++path) {
        for (const auto& c : outside) {
            SCOPED_TRACE(std::string(c.field) + " " + c.named + " path " + std::to_string(path));
            auto ds = Ranged();
            try {
                Write(*ds, c.field, c.in, path);
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find(c.named), std::string::npos) << msg;
                // The value's own type already refuses it before the field is reached for these.
                const std::string f = c.field;
                if (f != "GRANDE" && f != "MOEDA" && f != "DATA") {
                    EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
                }
            }
            if (path == 1) {
                EXPECT_EQ(ds->RecordCount(), 0);
            }
        }
    }
    const Case inside[] = {
        {"PEQUENO", 32767, "32767"},
        {"PEQUENO", -32768, "-32768"},
        {"INTEIRO", int64_t(2147483647), "2147483647"},
        {"INTEIRO", int64_t(-2147483648), "-2147483648"},
        {"PALAVRA", 65535, "65535"},
        {"VALOR", "9.999.999.999,99", "9999999999,99"},
        {"VALOR", "-9999999999,994", "-9999999999,99"}, // decimals beyond the scale round away, no error
        {"TAXA", "0,99994", "0,9999"},
        {"LIVRE", Decimal::FromString("1e30"), "1000000000000000000000000000000"},
    };
    for (int path = 0; path < 2; ++path) {
        for (const auto& c : inside) {
            SCOPED_TRACE(std::string(c.field) + " " + c.named + " path " + std::to_string(path));
            auto ds = Ranged();
            Write(*ds, c.field, c.in, path);
            EXPECT_EQ(ds->FieldByName(c.field).AsString(), c.named);
        }
    }
}
