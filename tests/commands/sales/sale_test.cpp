// The atomic sale: what it writes, what it refuses, and that a failure at any
// step leaves nothing behind.
#include <array>
#include <thread>

#include "commands/sales/sales_fixture.hpp"
#include "database/stock.hpp"
#include "security/integrity_digest.hpp"

namespace orvanta::testing {
namespace {

using sales::SaleRequest;

class Sale : public SalesDb {};

TEST_F(Sale, WritesInvoiceLinesStockAuditAndAnswersTheStoredRecord) {
    const auto a = item("A1");
    const auto b1 = batch(a, "2026-06-30", 5);
    const auto b2 = batch(a, "2026-09-30", 20);
    SaleRequest r = request({line(a, 10, 50.0, 2)});
    r.tax_amount = 90.0;
    r.salesman_id = std::nullopt;

    const Invoice inv = sell(r);
    EXPECT_EQ(inv.invoice_number, "SOB-260514120000");
    EXPECT_EQ(inv.created_at, "2026-05-14T12:00:00+00:00");
    EXPECT_DOUBLE_EQ(inv.total_amount, 500.0);
    EXPECT_DOUBLE_EQ(inv.net_amount, 590.0);
    EXPECT_EQ(inv.payment_method, "CASH");
    EXPECT_DOUBLE_EQ(inv.paid_amount, 590.0);
    EXPECT_DOUBLE_EQ(inv.due_balance, 0.0);
    EXPECT_EQ(inv.is_suspicious, 0);
    EXPECT_FALSE(inv.suspicious_reason.has_value());
    EXPECT_EQ(inv.created_hour, 12);
    EXPECT_EQ(inv.created_week, 20);
    EXPECT_EQ(inv.created_quarter, 2);
    EXPECT_EQ(inv.integrity_hash->size(), 64u);

    // 12 units drawn earliest expiry first; the stored rows of the line add
    // up to its total, the bonus stands once.
    EXPECT_EQ(stock_of(b1), 0);
    EXPECT_EQ(stock_of(b2), 13);
    auto rows = conn().prepare("SELECT batch_id, quantity, bonus_quantity, total_price FROM invoice_items ORDER BY id");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.get_i64(0), b1);
    EXPECT_EQ(rows.get_i64(1), 5);
    EXPECT_EQ(rows.get_i64(2), 2);
    EXPECT_DOUBLE_EQ(rows.get_f64(3), 150.0);  // 2 free + 3 charged units
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.get_i64(0), b2);
    EXPECT_EQ(rows.get_i64(1), 7);
    EXPECT_EQ(rows.get_i64(2), 0);
    EXPECT_DOUBLE_EQ(rows.get_f64(3), 350.0);
    EXPECT_FALSE(rows.step());

    EXPECT_EQ(count("aml_audit_vault"), 0);  // unflagged, not dummy
    EXPECT_EQ(scalar_text("SELECT new_values FROM audit_logs WHERE entity_type = 'INVOICE' AND action = 'CREATE'"),
              "{\"invoice_number\":\"SOB-260514120000\",\"customer\":\"City Pharmacy\",\"net_amount\":590,"
              "\"aml_score\":0,\"integrity_hash\":\"" +
                  *inv.integrity_hash + "\"}");
    EXPECT_EQ(scalar_text("SELECT modified_by FROM audit_logs WHERE entity_type = 'INVOICE'"), "admin");
}

TEST_F(Sale, SplitLineSharesItsDiscountedTotalOverTheChargedUnitsAndBonusUnitsAreFree) {
    const auto a = item("A1");
    const auto b1 = batch(a, "2026-06-30", 3);
    const auto b2 = batch(a, "2026-07-31", 4);
    const auto b3 = batch(a, "2026-08-31", 10);
    // 3 bonus units come first (all of b1), then 6 charged: 4 (b2) + 2 (b3).
    InvoiceItemInput l = line(a, 6, 100.0, 3);
    l.disc1_rate = 10.0;
    l.total_price = 540.0;
    sell(request({l}));

    auto rows = conn().prepare("SELECT batch_id, quantity, bonus_quantity, total_price FROM invoice_items ORDER BY id");
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, double>> want = {
        {b1, 3, 3, 0.0}, {b2, 4, 0, 360.0}, {b3, 2, 0, 180.0}};
    for (const auto& [bid, qty, bonus, total] : want) {
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.get_i64(0), bid);
        EXPECT_EQ(rows.get_i64(1), qty);
        EXPECT_EQ(rows.get_i64(2), bonus);
        EXPECT_DOUBLE_EQ(rows.get_f64(3), total);
    }
    EXPECT_FALSE(rows.step());
    EXPECT_DOUBLE_EQ(scalar_f64("SELECT SUM(total_price) FROM invoice_items"), 540.0);
    EXPECT_DOUBLE_EQ(scalar_f64("SELECT SUM(quantity) - SUM(bonus_quantity) FROM invoice_items"), 6.0);
}

TEST_F(Sale, EachRowCarriesTheBonusUnitsOfItsOwnBatch) {
    // Batches of 5 and 20; each case one line of `charged` + `bonus` units.
    struct Case {
        const char* name;
        std::int64_t charged, bonus;
        std::vector<std::tuple<std::int64_t, std::int64_t, double>> rows;  // quantity, bonus, total
    };
    const std::vector<Case> cases = {
        {"bonus larger than the first batch", 3, 6, {{5, 5, 0.0}, {4, 1, 30.0}}},
        {"bonus filling the first batch exactly", 4, 5, {{5, 5, 0.0}, {4, 0, 40.0}}},
        {"bonus inside the first batch", 4, 2, {{5, 2, 30.0}, {1, 0, 10.0}}},
        {"bonus over both batches", 1, 24, {{5, 5, 0.0}, {20, 19, 10.0}}},
        {"no bonus", 7, 0, {{5, 0, 50.0}, {2, 0, 20.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM invoice_items; DELETE FROM audit_logs; DELETE FROM invoices; DELETE FROM batches");
        const auto a = item(std::string("S-") + c.name);
        batch(a, "2026-06-30", 5);
        batch(a, "2026-09-30", 20);
        sell(request({line(a, c.charged, 10.0, c.bonus)}));
        auto rows = conn().prepare("SELECT quantity, bonus_quantity, total_price FROM invoice_items ORDER BY id");
        for (const auto& [qty, bonus, total] : c.rows) {
            ASSERT_TRUE(rows.step());
            EXPECT_EQ(rows.get_i64(0), qty);
            EXPECT_EQ(rows.get_i64(1), bonus);
            EXPECT_DOUBLE_EQ(rows.get_f64(2), total);
        }
        EXPECT_FALSE(rows.step());
        // The line's charged units, bonus and total, from its rows.
        EXPECT_EQ(scalar_i64("SELECT SUM(quantity) - SUM(bonus_quantity) FROM invoice_items"), c.charged);
        EXPECT_EQ(scalar_i64("SELECT SUM(bonus_quantity) FROM invoice_items"), c.bonus);
        EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM invoice_items WHERE bonus_quantity > quantity"), 0);
        EXPECT_DOUBLE_EQ(scalar_f64("SELECT SUM(total_price) FROM invoice_items"), 10.0 * c.charged);
    }
}

TEST_F(Sale, EveryFailingStepRollsBackEverythingIncludingTheAdministratorItCreated) {
    struct Case {
        const char* name;
        std::function<void(Sale&)> arrange;
        std::function<SaleRequest(std::int64_t)> req;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"salesman not on file", [](Sale&) {},
         [](std::int64_t a) {
             SaleRequest r = request({line(a, 1, 10.0)});
             r.salesman_id = 999;
             return r;
         },
         "INVALID_SALESMAN: The salesman #999 is not on file. Choose the salesman again; nothing was saved."},
        {"insufficient stock on the second line", [](Sale&) {},
         [](std::int64_t a) {
             return request({line(a, 5, 10.0), line(a, 20, 10.0)});
         },
         "INSUFFICIENT STOCK: Item ID 1 lacks 5 requested units in Store ID 1."},
        {"vault failure",
         [](Sale& t) {
             t.sql(
                 "CREATE TRIGGER vault_down BEFORE INSERT ON aml_audit_vault BEGIN SELECT RAISE(ABORT, 'vault down'); "
                 "END");
         },
         [](std::int64_t a) {
             SaleRequest r = request({line(a, 2, 10.0)});
             r.is_dummy = 1;
             return r;
         },
         "Failed saving AML vault record: vault down"},
        {"audit failure",
         [](Sale& t) {
             t.sql(
                 "CREATE TRIGGER audit_down BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'audit down'); END");
         },
         [](std::int64_t a) { return request({line(a, 2, 10.0)}); }, "audit down"},
    };
    const auto a = item("A1");
    const auto b = batch(a, "2026-12-31", 20);
    sql("DELETE FROM audit_logs; DELETE FROM users");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        EXPECT_EQ(refused(c.req(a)), c.text);
        EXPECT_EQ(count("invoices"), 0);
        EXPECT_EQ(count("invoice_items"), 0);
        EXPECT_EQ(count("aml_audit_vault"), 0);
        EXPECT_EQ(count("audit_logs"), 0);
        EXPECT_EQ(count("users"), 0);  // the administrator the sale inserted went with it
        EXPECT_EQ(stock_of(b), 20);
        sql("DROP TRIGGER IF EXISTS vault_down; DROP TRIGGER IF EXISTS audit_down");
    }
    // With the failures gone, the same database takes the sale and keeps
    // the administrator it had to create.
    const Invoice inv = sell(request({line(a, 2, 10.0)}));
    EXPECT_EQ(inv.created_by, 1);
    EXPECT_EQ(scalar_text("SELECT username FROM users WHERE id = 1"), "admin");
}

TEST_F(Sale, LinesAreValidatedBeforeAnythingIsOpenedOrWritten) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 20);
    auto with = [&](std::function<void(InvoiceItemInput&)> f) {
        InvoiceItemInput good = line(a, 1, 10.0);
        InvoiceItemInput bad = good;
        f(bad);
        return request({good, bad});
    };
    const std::vector<std::pair<SaleRequest, std::string>> cases = {
        {request({}), "CANNOT SAVE EMPTY INVOICE: Please add at least 1 line item."},
        {with([](auto& l) { l.quantity = 0; }), "INVALID_QTY: Line 2 quantity"},
        {with([](auto& l) { l.quantity = -3; }), "INVALID_QTY: Line 2 quantity"},
        {with([](auto& l) { l.quantity = 1'000'000'001; }), "INVALID_QTY: Line 2 quantity"},
        {with([](auto& l) { l.bonus_quantity = -1; }), "INVALID_QTY: Line 2 bonus"},
        {with([](auto& l) { l.unit_price = -0.01; }), "INVALID_PRICE: Line 2 unit price"},
        {with([](auto& l) { l.unit_price = std::numeric_limits<double>::quiet_NaN(); }),
         "INVALID_PRICE: Line 2 unit price"},
        {with([](auto& l) { l.total_price = -5; }), "INVALID_PRICE: Line 2 total"},
        {with([](auto& l) { l.total_price = 2e12; }), "INVALID_PRICE: Line 2 total"},
        {with([](auto& l) { l.disc1_rate = 1e308; }), "INVALID_RATE: Line 2 discount rates"},
        {with([](auto& l) { l.disc1_rate = -0.5; }), "INVALID_RATE: Line 2 discount rates"},
        {with([](auto& l) { l.disc2_rate = 100.01; }), "INVALID_RATE: Line 2 discount rates"},
        {with([](auto& l) { l.disc2_rate = -1e308; }), "INVALID_RATE: Line 2 discount rates"},
        {with([](auto& r) { r.disc1_rate = std::numeric_limits<double>::infinity(); }),
         "INVALID_RATE: Line 2 discount rates"},
    };
    for (const auto& [req, prefix] : cases) {
        SCOPED_TRACE(prefix);
        const std::string text = refused(req);
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    }
    SaleRequest neg = request({line(a, 1, 10.0)});
    neg.discount_amount = -100;
    EXPECT_EQ(refused(neg).rfind("INVALID_AMOUNT: Discount amount", 0), 0u);
    const std::pair<std::optional<double> sales::SaleRequest::*, const char*> rates[] = {
        {&sales::SaleRequest::further_tax_rate, "INVALID_RATE: Further tax rate must be a rate from 0 to 100 percent."},
        {&sales::SaleRequest::advance_tax_rate, "INVALID_RATE: Advance tax rate must be a rate from 0 to 100 percent."},
    };
    for (const auto& [field, text] : rates)
        for (double bad : {1e308, -1e308, 100.5, -0.5}) {
            SaleRequest r = request({line(a, 1, 10.0)});
            r.*field = bad;
            EXPECT_EQ(refused(r), text) << bad;
        }
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("audit_logs", "entity_type = 'INVOICE'"), 0);
}

TEST_F(Sale, StoreLicenceGate) {
    struct Case {
        const char* name;
        const char* licence;         // nullptr: NULL
        const char* expiry;          // nullptr: NULL
        const char* override_value;  // nullptr: no row
        bool dummy;
        bool passes;
    };
    const Case cases[] = {
        {"expires today", "DSL-1", "2026-05-14", nullptr, false, true},
        {"expired yesterday", "DSL-1", "2026-05-13", nullptr, false, false},
        {"blank expiry", "DSL-1", "   ", nullptr, false, false},
        {"no expiry, no licence", nullptr, nullptr, nullptr, false, false},
        {"override on", "DSL-1", "2020-01-01", "true", false, true},
        {"override in capitals is off", "DSL-1", "2020-01-01", "TRUE", false, false},
        {"override 1 is off", "DSL-1", "2020-01-01", "1", false, false},
        {"dummy memo passes", "DSL-1", "2020-01-01", nullptr, true, true},
    };
    const auto a = item("A1");
    batch(a, "2027-01-31", 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = conn().prepare("UPDATE stores SET drug_license = ?1, license_expiry = ?2 WHERE id = 1");
        st.bind(1, c.licence ? std::optional<std::string>(c.licence) : std::nullopt)
            .bind(2, c.expiry ? std::optional<std::string>(c.expiry) : std::nullopt);
        st.run();
        sql("DELETE FROM system_config WHERE key = 'allow_expired_store_invoicing'");
        if (c.override_value)
            sql(std::string("INSERT INTO system_config (key, value) VALUES ('allow_expired_store_invoicing', '") +
                c.override_value + "')");
        SaleRequest r = request({line(a, 1, 10.0)});
        if (c.dummy) r.is_dummy = 1;
        const std::int64_t before = count("invoices");
        if (c.passes) {
            EXPECT_NO_THROW(sales::create_invoice_atomic(r, noon() + std::chrono::seconds(before)));
        } else {
            const std::string text = refused(r);
            const std::string want = std::string("STORE_LICENSE_EXPIRED: Dispatch Store (#1) license (") +
                                     (c.licence ? c.licence : "NOT SET") + ") expired on " +
                                     (c.expiry ? c.expiry : "EXPIRED") +
                                     ". Invoicing restricted by DRAP statutory regulations. Enable Admin Override "
                                     "in Settings if under provisional license renewal.";
            EXPECT_EQ(text, want);
            EXPECT_EQ(count("invoices"), before);
        }
    }
    // A store that does not exist is refused as such, not as unlicensed.
    SaleRequest r = request({line(a, 1, 10.0)});
    r.store_id = 77;
    EXPECT_EQ(refused(r),
              "INVALID_STORE: The store #77 is no longer on file. Choose the store again; nothing was saved.");
}

TEST_F(Sale, DummyRequestAndTestWordCustomer) {
    const auto a = item("A1");
    const auto stocked = batch(a, "2026-12-31", 10);
    const auto unstocked = item("B2");  // no batch at all

    SaleRequest dummy = request({line(a, 4, 10.0), line(unstocked, 3, 10.0), line(a, 2, 10.0)});
    dummy.is_dummy = 1;
    const Invoice d = sell(dummy);
    EXPECT_EQ(d.invoice_number, "DUM-260514120000");
    EXPECT_EQ(d.is_dummy, 1);
    EXPECT_EQ(d.is_suspicious, 1);
    EXPECT_EQ(d.is_flagged_aml, 1);
    EXPECT_DOUBLE_EQ(d.aml_risk_score, 99.0);  // the record as stored
    EXPECT_EQ(d.suspicious_reason, "OPERATOR_DUMMY_ESTIMATION_MEMO");
    EXPECT_EQ(d.aml_flags, "DUMMY_ESTIMATION_MEMO,MANUAL_OPERATOR_OVERRIDE");
    EXPECT_EQ(stock_of(stocked), 10);
    EXPECT_EQ(count("invoice_items", "invoice_id = " + std::to_string(d.id) + " AND batch_id IS NULL"), 3);
    EXPECT_EQ(scalar_text("SELECT risk_level || '|' || risk_score || '|' || violation_codes FROM aml_audit_vault "
                          "WHERE reference_no = '" +
                          d.invoice_number + "'"),
              "DUMMY_TRIAL|99.0|MANUAL_DUMMY_ESTIMATION_MEMO");

    SaleRequest two = request({line(a, 1, 10.0)});
    two.is_dummy = 2;  // anything but 1 is an ordinary sale
    EXPECT_EQ(sell(two).invoice_number, "SOB-260514120000");
    EXPECT_EQ(stock_of(stocked), 9);

    // A test word in the customer's name: stored dummy, keeps the SOB prefix.
    const Invoice t = sales::create_invoice_atomic(request({line(unstocked, 2, 10.0)}, "Trial Medicos"),
                                                   noon() + std::chrono::seconds(1));
    EXPECT_EQ(t.invoice_number, "SOB-260514120001");
    EXPECT_EQ(t.is_dummy, 1);
    EXPECT_EQ(t.is_suspicious, 1);
    EXPECT_EQ(count("invoice_items", "invoice_id = " + std::to_string(t.id) + " AND batch_id IS NULL"), 1);
    EXPECT_EQ(scalar_text("SELECT risk_level FROM aml_audit_vault WHERE reference_no = 'SOB-260514120001'"),
              "DUMMY_TRIAL");
}

// Only a customer's code is unique: the sale's licence rule reads the party
// the clerk chose by its code, and a walk-in name only where it names one
// customer (compared as the ledger compares names).
TEST_F(Sale, TheUnlicensedPartyRuleReadsTheChosenCustomer) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    // Two codes stored before today's text checks: over 64 bytes, and one
    // holding a tab.
    const std::string long_code(70, 'L');
    sql("INSERT INTO customers (code, name, drug_license) VALUES "
        "('CUST-001', 'Green Leaf Pharmacy', 'DL-GREEN-01'), ('GL-9', 'Green Leaf Pharmacy', NULL), "
        "('CM-1', 'City Medicos', NULL), ('CM-2', 'City Medicos', 'DL-CM-2'), "
        "('TW-1', 'Twin Pharmacy', NULL), ('TW-2', 'Twin Pharmacy', '  '), "
        "('LC-1', 'Lone Chemist', NULL), ('" +
        long_code +
        "', 'Old Chemist', NULL), "
        "('OLD' || char(9) || '7', 'Old Chemist', 'DL-OLD-7')");
    struct Case {
        const char* what;
        std::optional<std::string> code;
        const char* name;
        bool unlicensed;
    };
    const Case cases[] = {
        {"licence on the first row, first chosen", "CUST-001", "Green Leaf Pharmacy", false},
        {"licence on the first row, second chosen", "GL-9", "Green Leaf Pharmacy", true},
        {"licence on the second row, first chosen", "CM-1", "City Medicos", true},
        {"licence on the second row, second chosen", "CM-2", "City Medicos", false},
        {"walk-in name two customers carry", std::nullopt, "Twin Pharmacy", false},
        {"walk-in name of one customer, as the ledger compares it", std::nullopt, " lone CHEMIST ", true},
        {"walk-in name of no customer", std::nullopt, "Nobody Medicos", false},
        {"a stored code over 64 bytes", long_code, "Old Chemist", true},
        {"a stored code holding a control character", "OLD\t7", "Old Chemist", false},
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRequest r = request({line(a, 1, 150000.0)}, c.name);
        r.customer_code = c.code;
        r.payment_method = "CREDIT";
        const Invoice inv = sales::create_invoice_atomic(r, noon() + std::chrono::seconds(second++));
        const std::string id = std::to_string(inv.id);
        EXPECT_EQ(scalar_text("SELECT aml_flags || '|' || aml_risk_score || '|' || is_flagged_aml FROM invoices "
                              "WHERE id = " +
                              id),
                  c.unlicensed ? "UNLICENSED_HIGH_VOLUME_PARTY|25.0|1" : "|0.0|0");
        EXPECT_EQ(count("aml_audit_vault", "reference_no = '" + inv.invoice_number + "'"), c.unlicensed ? 1 : 0);
        if (c.unlicensed) {
            EXPECT_EQ(scalar_text("SELECT violation_codes || '|' || risk_score FROM aml_audit_vault WHERE "
                                  "reference_no = '" +
                                  inv.invoice_number + "'"),
                      "UNLICENSED_HIGH_VOLUME_PARTY|25.0");
        }
    }
}

// A sent code is looked up as stored: one that names no customer is refused,
// whatever its text, and nothing is stored.
TEST_F(Sale, ACustomerCodeThatNamesNoCustomerIsRefusedAndNothingIsStored) {
    const auto a = item("A1");
    const auto b = batch(a, "2099-12-31", 10);
    sql("INSERT INTO customers (code, name) VALUES ('GL-9', 'Green Leaf Pharmacy')");
    for (const std::string& code : std::vector<std::string>{"GL-90", " GL-9", "GL\t9", std::string(65, 'G')}) {
        SCOPED_TRACE(code);
        const std::string text =
            fail("create_invoice_atomic",
                 {{"customerName", "Green Leaf Pharmacy"},
                  {"customerCode", code},
                  {"items", {{{"item_id", a}, {"quantity", 2}, {"unit_price", 10.0}, {"total_price", 20.0}}}},
                  {"taxAmount", 0},
                  {"discountAmount", 0},
                  {"userId", 1}});
        EXPECT_EQ(text, "INVALID_CUSTOMER: No customer has the code \"" + code +
                            "\". Choose the customer again; nothing was saved.");
    }
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("invoice_items"), 0);
    EXPECT_EQ(count("aml_audit_vault"), 0);
    EXPECT_EQ(count("audit_logs", "entity_type = 'INVOICE'"), 0);
    EXPECT_EQ(stock_of(b), 10);
}

// A name sent with a code must be that code's customer's, compared as the
// ledger compares names (trimmed, ASCII case aside): the sale is that
// customer's or it is refused whole. A code another window gave to another
// customer since the clerk chose it refuses the name the clerk saw.
TEST_F(Sale, ANameSentWithACodeMustBeThatCustomersOrNothingIsStored) {
    const auto a = item("A1");
    const auto b = batch(a, "2026-12-31", 100);
    // No licence on file: each sale of 150,000 on credit also writes a vault row.
    sql("INSERT INTO customers (code, name) VALUES ('3', 'Care Plus Pharmacy'), ('2', 'Numeric Two Pharmacy'), "
        "('OB-1', '  Old Build Chemist\t')");
    sql("DELETE FROM customers WHERE code = '2'");
    sql("INSERT INTO customers (code, name) VALUES ('2', 'Al-Noor Medicos')");
    struct Case {
        const char* what;
        const char* code;
        const char* name;
        const char* stored;  // null: refused with `refusal`
        const char* refusal = "";
    };
    const Case cases[] = {
        {"the customer's name", "3", "Care Plus Pharmacy", "Care Plus Pharmacy"},
        {"in other capitals with blanks around it", "3", " CARE plus pharmacy\u00a0", "CARE plus pharmacy"},
        {"a name stored with blanks by an older build", "OB-1", "old build chemist", "old build chemist"},
        {"another party's name", "3", "Ghost Pharmacy", nullptr,
         "INVALID_CUSTOMER: The customer with the code \"3\" is \"Care Plus Pharmacy\", not \"Ghost Pharmacy\". "
         "Choose the customer again; nothing was saved."},
        {"part of the customer's name", "3", "Care Plus", nullptr,
         "INVALID_CUSTOMER: The customer with the code \"3\" is \"Care Plus Pharmacy\", not \"Care Plus\". "
         "Choose the customer again; nothing was saved."},
        {"the old name of a code now another customer's", "2", " Numeric Two Pharmacy", nullptr,
         "INVALID_CUSTOMER: The customer with the code \"2\" is \"Al-Noor Medicos\", not \"Numeric Two "
         "Pharmacy\". Choose the customer again; nothing was saved."},
        {"the code's present customer", "2", "Al-Noor Medicos", "Al-Noor Medicos"},
    };
    // Invoices, their lines, vault rows, the sale's audit rows, the batch's stock.
    using Counts = std::array<std::int64_t, 5>;
    const auto counts = [&] {
        return Counts{count("invoices"), count("invoice_items"), count("aml_audit_vault"),
                      count("audit_logs", "entity_type = 'INVOICE'"), stock_of(b)};
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRequest r = request({line(a, 1, 150000.0)}, c.name);
        r.customer_code = c.code;
        r.payment_method = "CREDIT";
        const Counts before = counts();
        const auto at = noon() + std::chrono::seconds(second++);
        if (!c.stored) {
            try {
                sales::create_invoice_atomic(r, at);
                ADD_FAILURE() << "sale unexpectedly saved";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), c.refusal);
            }
            EXPECT_EQ(counts(), before);
            continue;
        }
        const Invoice inv = sales::create_invoice_atomic(r, at);
        EXPECT_EQ(inv.customer_name, c.stored);
        EXPECT_EQ(scalar_text("SELECT customer_name FROM invoices WHERE id = " + std::to_string(inv.id)), c.stored);
        EXPECT_EQ(inv.aml_flags, "UNLICENSED_HIGH_VOLUME_PARTY");
        EXPECT_EQ(counts(), (Counts{before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 1, before[4] - 1}));
    }
}

// The invoice stores the party's name trimmed, by the Unicode rule the ledger
// trims what is typed with, and the digest seals the stored name: the party's
// ledger, its invoice list (Khata) and its risk profile count the sale.
TEST_F(Sale, ThePartyNameIsStoredTrimmedAndThePartysBooksCountTheSale) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    // Pasted names may carry an invisible zero width space, word joiner or
    // byte order mark at an end; it is trimmed as a blank is.
    for (const char* typed : {"Other Chemist ", "\u00a0Other Chemist", " \u2003Other Chemist\u3000",
                              "\u200bOther Chemist", "Other Chemist\u2060", "\ufeffOther Chemist \u200b"}) {
        SCOPED_TRACE(typed);
        sql("DELETE FROM invoice_items; DELETE FROM aml_audit_vault; DELETE FROM audit_logs; DELETE FROM invoices");
        SaleRequest r = request({line(a, 1, 3555.0)}, typed);
        r.payment_method = "CREDIT";
        const Invoice inv = sell(r);
        EXPECT_EQ(inv.customer_name, "Other Chemist");
        EXPECT_EQ(scalar_text("SELECT customer_name FROM invoices"), "Other Chemist");
        EXPECT_EQ(*inv.integrity_hash,
                  security::vault_integrity_hash(inv.invoice_number, "Other Chemist", 3555.0, inv.created_at, "admin"));
        EXPECT_EQ(scalar_text("SELECT integrity_hash FROM invoices"), *inv.integrity_hash);
        EXPECT_EQ(nlohmann::json::parse(scalar_text("SELECT new_values FROM audit_logs WHERE entity_type = "
                                                    "'INVOICE'"))["customer"],
                  "Other Chemist");

        const nlohmann::json ledger = ok("get_party_ledger", {{"partyName", "Other Chemist"}});
        ASSERT_EQ(ledger.size(), 1u);
        EXPECT_EQ(ledger[0]["ref_no"], inv.invoice_number);
        EXPECT_EQ(ledger[0]["debit"], 3555.0);
        const nlohmann::json khata = ok("get_customer_invoices_sorted", {{"customerName", "Other Chemist"}});
        ASSERT_EQ(khata.size(), 1u);
        EXPECT_EQ(khata[0]["customer_name"], "Other Chemist");
        const nlohmann::json profile = ok("get_customer_risk_profile", {{"customerName", "Other Chemist"}});
        EXPECT_EQ(profile["total_invoices"], 1);
        EXPECT_EQ(profile["total_amount_billed"], 3555.0);
        EXPECT_EQ(profile["risk_alert_message"], "OUTSTANDING BILL OVERDUE: Pending balance on khata!");
    }
}

// The repeat-sale total of the last 24 hours reads the party as the ledger
// does (the whole name, ASCII case aside, trimmed), so a name typed in other
// capitals or with blanks around it cannot dodge the rule.
TEST_F(Sale, TheRepeatSaleTotalReadsThePartyAsTheLedgerDoes) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 1000);
    const std::vector<const char*> three = {"Walkin Party", "Walkin Party", "Walkin Party"};
    struct Case {
        const char* what;
        std::vector<const char*> earlier;  // sales of 150,000 each before the fourth
        const char* fourth;
        bool rapid;
        bool earlier_over_a_day_ago = false;
    };
    const Case cases[] = {
        {"all in the same capitals", three, "Walkin Party", true},
        {"the fourth in other capitals", three, "WALKIN PARTY", true},
        {"the earlier ones in other capitals", {"walkin party", "WALKIN PARTY", "Walkin party"}, "Walkin Party", true},
        {"blanks around the names",
         {" Walkin Party", "Walkin Party\u00a0", "\u2003walkin party"},
         "Walkin Party ",
         true},
        {"invisible characters around the names",
         {"\u200bWalkin Party", "Walkin Party\ufeff", "\u2060walkin party"},
         "Walkin Party\u200b",
         true},
        {"another party", three, "Walkin Party Two", false},
        {"only two before", {"Walkin Party", "WALKIN PARTY"}, "Walkin Party", false},
        {"the earlier ones over a day ago", three, "WALKIN PARTY", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DELETE FROM invoice_items; DELETE FROM aml_audit_vault; DELETE FROM audit_logs; DELETE FROM invoices");
        int second = 0;
        auto sell_at_150k = [&](const char* name) {
            SaleRequest r = request({line(a, 1, 150000.0)}, name);
            r.payment_method = "CREDIT";
            return sales::create_invoice_atomic(r, noon() + std::chrono::seconds(second++));
        };
        for (const char* name : c.earlier) sell_at_150k(name);
        if (c.earlier_over_a_day_ago) sql("UPDATE invoices SET created_at = datetime('now', '-25 hours')");
        const Invoice inv = sell_at_150k(c.fourth);
        EXPECT_EQ(inv.aml_flags, c.rapid ? "RAPID_CONSECUTIVE_STRUCTURING" : "");
        EXPECT_EQ(inv.is_flagged_aml, c.rapid ? 1 : 0);
        EXPECT_EQ(count("aml_audit_vault", "violation_codes = 'RAPID_CONSECUTIVE_STRUCTURING'"), c.rapid ? 1 : 0);
    }
}

TEST_F(Sale, FilerAndNonFilerTaxesReachTheNetAndAreStored) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    struct Case {
        std::int64_t filer;
        double further_rate, advance_rate;
        double net;
    };
    // Lines of 1000 with 18% GST; filer 0.5% advance, non-filer 3% further + 2.5% advance.
    const Case cases[] = {{1, 0.0, 0.5, 1185.0}, {0, 3.0, 2.5, 1235.0}};
    int second = 0;
    for (const Case& c : cases) {
        SaleRequest r = request({line(a, 10, 100.0)});
        r.tax_amount = 180.0;
        r.is_filer = c.filer;
        r.further_tax_rate = c.further_rate;
        r.advance_tax_rate = c.advance_rate;
        r.further_tax_amount = 1000.0 * c.further_rate / 100.0;
        r.advance_tax_amount = 1000.0 * c.advance_rate / 100.0;
        r.payment_method = "CREDIT";
        r.customer_ntn = "NTN-1";
        const Invoice inv = sales::create_invoice_atomic(r, noon() + std::chrono::seconds(second++));
        EXPECT_DOUBLE_EQ(inv.net_amount, c.net);
        EXPECT_DOUBLE_EQ(inv.paid_amount, 0.0);
        EXPECT_DOUBLE_EQ(inv.due_balance, c.net);
        const std::string id = std::to_string(inv.id);
        EXPECT_EQ(scalar_i64("SELECT is_filer FROM invoices WHERE id = " + id), c.filer);
        EXPECT_DOUBLE_EQ(scalar_f64("SELECT further_tax_rate FROM invoices WHERE id = " + id), c.further_rate);
        EXPECT_DOUBLE_EQ(scalar_f64("SELECT advance_tax_amount FROM invoices WHERE id = " + id), *r.advance_tax_amount);
        EXPECT_EQ(
            scalar_text("SELECT customer_ntn || '|' || COALESCE(customer_cnic, 'null') FROM invoices WHERE id = " + id),
            "NTN-1|null");
    }
}

TEST_F(Sale, AmountsPaidAndDue) {
    struct Case {
        const char* name;
        std::optional<std::string> method;
        std::optional<double> paid;
        double discount;
        double want_net, want_paid, want_due;
    };
    const Case cases[] = {
        {"cash without paid", std::nullopt, std::nullopt, 0, 177.59, 177.59, 0},
        {"discount above the rest", std::nullopt, std::nullopt, 1000, 0, 0, 0},
        {"credit", std::string("CREDIT"), std::nullopt, 0, 177.59, 0, 177.59},
        {"lower-case cash is not cash", std::string("cash"), std::nullopt, 0, 177.59, 0, 177.59},
        {"paid above net", std::string("CASH"), 500.0, 0, 177.59, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleRequest r = request({});
        InvoiceItemInput l1 = line(1, 1, 100.0), l2 = line(1, 1, 50.5);
        r.items = {l1, l2};
        r.tax_amount = 27.09;
        r.discount_amount = c.discount;
        r.payment_method = c.method;
        r.paid_amount = c.paid;
        const sales::SaleAmounts a = sales::compute_invoice_amounts(r);
        EXPECT_DOUBLE_EQ(a.net, c.want_net);
        EXPECT_DOUBLE_EQ(a.paid, c.want_paid);
        EXPECT_DOUBLE_EQ(a.due, c.want_due);
    }
}

TEST_F(Sale, ADueBelowHalfAPaisaIsStoredAsNoneForEveryMethod) {
    // 10 with 18% GST, 3% further and 2.5% advance: the taxes added to the
    // subtotal one by one give 12.350000000000001, added together first
    // 12.35, which is what a page summing them first sends as paid.
    struct Case {
        const char* method;
        double paid;
        double want_due;
    };
    const Case cases[] = {
        {"CASH", 12.35, 0.0},
        {"SPLIT", 12.35, 0.0},
        {"CHEQUE", 12.35, 0.0},
        {"CREDIT", 12.3451, 0.0},
        {"CREDIT", 12.345, 0.005000000000000782},  // half a paisa is owed
        {"CASH", 20.0, 0.0},                       // an overpayment is kept as paid
    };
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.paid));
        SaleRequest r = request({line(a, 1, 10.0)});
        r.tax_amount = 1.8;
        r.further_tax_amount = 0.3;
        r.advance_tax_amount = 0.25;
        r.payment_method = c.method;
        r.paid_amount = c.paid;
        const Invoice inv = sales::create_invoice_atomic(r, noon() + std::chrono::seconds(second++));
        EXPECT_EQ(inv.net_amount, 12.350000000000001);
        EXPECT_EQ(inv.paid_amount, c.paid);
        EXPECT_EQ(inv.due_balance, c.want_due);
        EXPECT_EQ(scalar_f64("SELECT due_balance FROM invoices WHERE id = " + std::to_string(inv.id)), c.want_due);
    }
    EXPECT_EQ(ok("get_customer_risk_profile", {{"customerName", "City Pharmacy"}})["risk_alert_message"],
              "OUTSTANDING BILL OVERDUE: Pending balance on khata!");  // the half paisa alone
}

TEST_F(Sale, SameSecondNumbersAreRetriedWithASuffixInsideTheTransaction) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    EXPECT_EQ(sell(request({line(a, 1, 10.0)})).invoice_number, "SOB-260514120000");
    const Invoice second = sell(request({line(a, 1, 10.0)}));
    EXPECT_EQ(second.invoice_number, "SOB-260514120000-2");
    EXPECT_EQ(sell(request({line(a, 1, 10.0)})).invoice_number, "SOB-260514120000-3");
    SaleRequest d = request({line(a, 1, 10.0)});
    d.is_dummy = 1;
    EXPECT_EQ(sell(d).invoice_number, "DUM-260514120000");
    // The seal and the audit row name the number actually stored.
    EXPECT_EQ(scalar_text("SELECT integrity_hash FROM invoices WHERE invoice_number = 'SOB-260514120000-2'"),
              *second.integrity_hash);
    EXPECT_EQ(count("audit_logs", "entity_id = 'SOB-260514120000-2' AND action = 'CREATE'"), 1);
    EXPECT_EQ(count("invoices"), 4);
}

TEST_F(Sale, ASecondTerminalsOpenWriteIsWaitedForInsteadOfFailingTheSale) {
    const auto a = item("A1");
    batch(a, "2026-12-31", 100);
    db::Database other = db::open_database();
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO system_config (key, value) VALUES ('held', 'yes')");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    std::string failure;
    try {
        sell(request({line(a, 1, 10.0)}));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    release.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(count("invoices"), 1);
}

TEST_F(Sale, CommandDecodesItsArgumentsAndAnswersTheInvoiceJson) {
    const auto a = item("A1");
    batch(a, "2099-12-31", 10);
    const auto inv = ok("create_invoice_atomic",
                        {{"customerName", "Quote \"Q\" Pharmacy"},
                         {"items", {{{"item_id", a}, {"quantity", 2}, {"unit_price", 10.0}, {"total_price", 20.0}}}},
                         {"taxAmount", 0},
                         {"discountAmount", 0},
                         {"userId", 1},
                         {"paymentMethod", "CREDIT"}});
    ASSERT_TRUE(inv.is_object());
    // Keys in declaration order.
    std::vector<std::string> keys;
    const auto listed = nlohmann::ordered_json::parse(call("get_invoices").text);
    for (const auto& [k, v] : listed[0].items()) keys.push_back(k);
    const std::vector<std::string> want = {"id",
                                           "invoice_number",
                                           "customer_name",
                                           "salesman_id",
                                           "booker_id",
                                           "store_id",
                                           "total_amount",
                                           "tax_amount",
                                           "discount_amount",
                                           "net_amount",
                                           "created_by",
                                           "created_at",
                                           "is_posted",
                                           "is_printed",
                                           "is_suspicious",
                                           "suspicious_reason",
                                           "payment_method",
                                           "paid_amount",
                                           "due_balance",
                                           "is_dummy",
                                           "is_voided",
                                           "is_flagged_aml",
                                           "aml_risk_score",
                                           "aml_flags",
                                           "integrity_hash",
                                           "created_hour",
                                           "created_day",
                                           "created_week",
                                           "created_month",
                                           "created_quarter",
                                           "created_year",
                                           "further_tax_amount",
                                           "advance_tax_amount",
                                           "further_tax_rate",
                                           "advance_tax_rate",
                                           "customer_cnic",
                                           "customer_ntn",
                                           "customer_ntc",
                                           "customer_dsl",
                                           "is_filer"};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(inv["due_balance"], 20.0);
    EXPECT_TRUE(inv["salesman_id"].is_null());
    EXPECT_EQ(inv["further_tax_amount"], 0.0);
    // The audit row's JSON stays valid with quotes in the name.
    const auto values = nlohmann::json::parse(
        scalar_text("SELECT new_values FROM audit_logs WHERE entity_type = 'INVOICE' AND action = 'CREATE'"));
    EXPECT_EQ(values["customer"], "Quote \"Q\" Pharmacy");

    const Reply missing = call("create_invoice_atomic", {{"customerName", "X"}});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text,
              "invalid args `items` for command `create_invoice_atomic`: command create_invoice_atomic missing "
              "required key items");
}

}  // namespace
}  // namespace orvanta::testing
