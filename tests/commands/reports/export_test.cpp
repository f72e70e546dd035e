// The sales data export in its two layouts.
#include "commands/reports/reports_fixture.hpp"
#include "support/decimal_comma_locale.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class ExportTest : public ReportsDb {
protected:
    std::string run(const std::string& type, const std::string& from = "2026-01-01",
                    const std::string& to = "2026-12-31") {
        return ok("export_ims_sas_data", {{"exportType", type}, {"dateFrom", from}, {"dateTo", to}});
    }
};

TEST_F(ExportTest, BothLayoutsLineByLine) {
    const auto a = item("Panadol 500mg", "SKU-1");
    const auto b = item("Shah \"Best\", Syrup", "=SKU-2");
    const auto inv = invoice("SOB-1", "City Pharmacy", 262.5, ", created_at", ", '2026-01-05 09:30:00'");
    line(inv, a, 10, 25, 250);
    line(inv, b, 3, 12.5, 12.5);
    const auto last = invoice("SOB-2", "-Dash & Co", 1, ", created_at", ", '2026-12-31 23:59:59'");
    line(last, a, 1, 0.125, -0.5);
    const auto late = invoice("SOB-3", "Late", 1, ", created_at", ", '2027-01-01 00:00:00'");
    line(late, a, 1, 1, 1);
    const auto dum = invoice("DUM-1", "Dummy", 1, ", created_at, is_dummy", ", '2026-06-01 10:00:00', 1");
    line(dum, a, 1, 1, 1);

    EXPECT_EQ(run("SAS"),
              "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n"
              "SOB-1|2026-01-05|City Pharmacy|SKU-1|Panadol 500mg|10|25.00|250.00\n"
              "SOB-1|2026-01-05|City Pharmacy|'=SKU-2|Shah \"Best\", Syrup|3|12.50|12.50\n"
              "SOB-2|2026-12-31|'-Dash & Co|SKU-1|Panadol 500mg|1|0.12|-0.50\n");
    EXPECT_EQ(
        run("IMS"),
        "\"InvoiceNo\",\"Date\",\"Customer\",\"SKU\",\"Product\",\"Qty\",\"Rate\",\"Total\"\n"
        "\"SOB-1\",\"2026-01-05 09:30:00\",\"City Pharmacy\",\"SKU-1\",\"Panadol 500mg\",10,25.00,250.00\n"
        "\"SOB-1\",\"2026-01-05 09:30:00\",\"City Pharmacy\",\"'=SKU-2\",\"Shah \"\"Best\"\", Syrup\",3,12.50,12.50\n"
        "\"SOB-2\",\"2026-12-31 23:59:59\",\"'-Dash & Co\",\"SKU-1\",\"Panadol 500mg\",1,0.12,-0.50\n");
}

// The pipe layout has no quoting: a "|" or a line break in a text would add a
// cell or forge a row, so each is written as a blank. The quoted layout keeps
// the text whole inside its quotes.
TEST_F(ExportTest, APipeOrALineBreakInATextCannotForgeAPipeRow) {
    const auto a = item("Pan|adol\u2028500", "SKU\r\n1");
    const auto inv = invoice("SOB-1", "x|2026-01-01|EVIL|SKU|P|1|1.00|1.00\nSOB-9\u0085Y", 1, ", created_at",
                             ", '2026-01-05 09:30:00'");
    line(inv, a, 1, 1, 1);
    const std::string pipe = run("SAS");
    EXPECT_EQ(pipe,
              "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n"
              "SOB-1|2026-01-05|x 2026-01-01 EVIL SKU P 1 1.00 1.00 SOB-9 Y|SKU  1|Pan adol 500|1|1.00|1.00\n");
    EXPECT_NE(run("IMS").find("\"x|2026-01-01|EVIL|SKU|P|1|1.00|1.00\nSOB-9\u0085Y\""), std::string::npos);
}

// The window runs under the user's locale, and in many the decimal separator
// is a comma: a sale sent with a fractional price is read and exported with
// decimal points, so each row keeps its eight cells.
TEST_F(ExportTest, FiguresKeepTheirPointUnderADecimalCommaLocale) {
    const auto big = item("Big Pack", "BIG-1");
    batch(big, 10);
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << DecimalCommaLocale::kMissing;

    const Reply sale = cash_sale("Walk In", big, 3, 727.25);
    ASSERT_TRUE(sale.ok) << sale.text;
    const std::string number = scalar_text("SELECT invoice_number FROM invoices");
    const std::string at = scalar_text("SELECT created_at FROM invoices");
    const std::string day = at.substr(0, 10);
    EXPECT_EQ(run("IMS", day, day),
              "\"InvoiceNo\",\"Date\",\"Customer\",\"SKU\",\"Product\",\"Qty\",\"Rate\",\"Total\"\n\"" + number +
                  "\",\"" + at + "\",\"Walk In\",\"BIG-1\",\"Big Pack\",3,727.25,2181.75\n");
    EXPECT_EQ(run("SAS", day, day), "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n" + number + "|" + day +
                                        "|Walk In|BIG-1|Big Pack|3|727.25|2181.75\n");
}

TEST_F(ExportTest, LayoutChoiceAndEmptyRange) {
    const std::string pipe = "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n";
    const std::string quoted = "\"InvoiceNo\",\"Date\",\"Customer\",\"SKU\",\"Product\",\"Qty\",\"Rate\",\"Total\"\n";
    for (const char* type : {"SAS", "sas", "Sas"}) EXPECT_EQ(run(type), pipe) << type;
    for (const char* type : {"IMS", "ims", "", "SAS ", "csv"}) EXPECT_EQ(run(type), quoted) << type;
    // A range without sales answers the header alone (one that is no range
    // is refused: see the day ranges' tests).
    EXPECT_EQ(run("SAS", "2030-01-01", "2030-12-31"), pipe);
}

TEST_F(ExportTest, UnreadableRowsAreSkipped) {
    const auto a = item("A", "SKU-A");
    const auto inv = invoice("SOB-1", "X", 1, ", created_at", ", '2026-02-02 10:00:00'");
    line(inv, a, 2, 1, 2);
    // A fractional quantity cannot be read as a count; a line whose item is
    // gone drops out of the join.
    sql("INSERT INTO invoice_items (invoice_id, item_id, quantity, unit_price, total_price) VALUES (" +
        std::to_string(inv) + ", " + std::to_string(a) + ", 1.5, 1, 1)");
    sql("PRAGMA foreign_keys = OFF; INSERT INTO invoice_items (invoice_id, item_id, quantity, unit_price, "
        "total_price) VALUES (" +
        std::to_string(inv) + ", 999, 1, 1, 1)");
    EXPECT_EQ(run("SAS"),
              "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\nSOB-1|2026-02-02|X|SKU-A|A|2|1.00|2.00\n");
    const Reply bad = call("export_ims_sas_data", {{"exportType", "SAS"}, {"dateFrom", "2026-01-01"}});
    EXPECT_EQ(bad.text,
              "invalid args `dateTo` for command `export_ims_sas_data`: command export_ims_sas_data missing required "
              "key dateTo");
}

TEST_F(ExportTest, InvoicesComeInIdOrderWhateverTheirIds) {
    // The invoices are read in slices of their ids and joined back in order:
    // ids far apart, at both ends of the range, and one dated before the
    // range between them.
    const auto a = item("A", "SKU-A");
    struct Sale {
        std::int64_t id;
        const char* at;
    };
    const Sale sales[] = {{9223372036854775807, "2026-03-01 10:00:00"},
                          {1, "2026-05-01 10:00:00"},
                          {4294967296, "2026-01-01 10:00:00"},
                          {4294967297, "2025-12-31 23:59:59"},
                          {6, "2026-02-01 10:00:00"}};
    for (const Sale& s : sales) {
        sql("INSERT INTO invoices (id, invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, created_at) VALUES (" +
            std::to_string(s.id) + ", 'N" + std::to_string(s.id) + "', 'X', 1, 0, 0, 1, '" + s.at + "')");
        line(s.id, a, 2, 1, 2);
        line(s.id, a, 1, 1, 1);
    }
    std::string want = "INVOICE_NO|DATE|CUSTOMER|SKU|PRODUCT|QTY|RATE|TOTAL\n";
    for (const Sale& s : {sales[1], sales[4], sales[2], sales[0]}) {
        const std::string head = "N" + std::to_string(s.id) + "|" + std::string(s.at, 10) + "|X|SKU-A|A|";
        want += head + "2|1.00|2.00\n" + head + "1|1.00|1.00\n";
    }
    EXPECT_EQ(run("SAS"), want);
}

}  // namespace
}  // namespace orvanta::testing
