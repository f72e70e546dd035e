// Every command that stores a name, code, address, narration, reason or terms
// refuses control characters (a long text keeps tab and line breaks) and the
// direction overrides, and bounds the fields the records leave unbounded;
// nothing is stored on a refusal.
#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using json = nlohmann::json;

class TextFieldsTest : public CommandTest {
protected:
    // Rows of every table a refused call could have written.
    std::int64_t stored() {
        return scalar_i64(
            "SELECT (SELECT COUNT(*) FROM customers) + (SELECT COUNT(*) FROM suppliers) + (SELECT COUNT(*) FROM "
            "salesmen) + (SELECT COUNT(*) FROM stores) + (SELECT COUNT(*) FROM items) + (SELECT COUNT(*) FROM "
            "batches) + (SELECT COUNT(*) FROM invoices) + (SELECT COUNT(*) FROM sales_returns) + (SELECT COUNT(*) "
            "FROM purchase_returns) + (SELECT COUNT(*) FROM vouchers) + (SELECT COUNT(*) FROM system_config) + "
            "(SELECT COUNT(*) FROM users) + (SELECT COUNT(*) FROM audit_logs) + (SELECT COUNT(*) FROM "
            "aml_audit_vault) + (SELECT COUNT(*) FROM customers WHERE is_suspicious = 1)");
    }
};

json with(json base, const json& fields) {
    base.update(fields);
    return base;
}

TEST_F(TextFieldsTest, NamesCodesAndLongTextsRefuseControlAndOverrideCharactersAndKeepTheirBounds) {
    const std::string nul("A\0B", 3);
    const std::string long_text(2001, 'x');
    const std::string megabyte(1 << 20, 'x');
    const json customer = {{"name", "Shop"}};
    const json store = {{"name", "Main"}, {"location", "L"}, {"storeType", "sales"}};
    const json item = {{"name", "P"}, {"sku", "S"}, {"unit", "Box"}, {"basePrice", 1}};
    const json voucher = {{"voucherType", "CRV"}, {"partyName", "P"}, {"amount", 5}};
    const json sale = {
        {"customerName", "Shop"},
        {"items", json::array({{{"item_id", 1}, {"quantity", 1}, {"unit_price", 1}, {"total_price", 1}}})},
        {"taxAmount", 0},
        {"discountAmount", 0},
        {"userId", 1}};
    const json sales_return = {
        {"customerName", "Shop"},
        {"storeId", 1},
        {"items", json::array({{{"item_id", 1}, {"batch_id", 1}, {"quantity", 1}, {"unit_price", 1}}})},
        {"reason", "Damaged"}};
    struct Case {
        const char* command;
        json args;
        const char* refusal;  // nullptr: stored
    };
    const Case cases[] = {
        // Names: no control character, tab or line break, no direction override.
        {"add_customer", with(customer, {{"name", nul}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"name", "Shop\r\nX"}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"name", "Sh\u0085op"}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"name", "Shop \u202Egnp.exe"}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"name", "Shop \u2066x\u2069"}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"name", "\u062F\u0648\u0627\u200C\u062E\u0627\u0646\u06C1 \u200F"}}),
         nullptr},  // Urdu with its zero-width non-joiner and a mark
        {"add_salesman",
         {{"name", "Asif\tKhan"}},
         "INVALID_NAME: Salesman name cannot hold control or direction-override characters."},
        {"add_supplier",
         {{"name", "S"}, {"contact", "Ali\u0007"}},
         "INVALID_CONTACT: Contact cannot hold control or direction-override characters."},
        {"add_store", with(store, {{"name", std::string(201, 's')}}),
         "INVALID_NAME: Store name must be at most 200 bytes."},
        {"add_store", with(store, {{"name", std::string(200, 's')}}), nullptr},
        {"add_voucher", with(voucher, {{"partyName", "P\nSOB-1"}}),
         "INVALID_NAME: Party name cannot hold control or direction-override characters."},
        {"add_voucher", with(voucher, {{"partyName", megabyte}}),
         "INVALID_NAME: Party name must be at most 200 bytes."},
        {"create_invoice_atomic", with(sale, {{"customerName", megabyte}}),
         "INVALID_NAME: Customer name must be at most 200 bytes."},
        {"create_invoice_atomic", with(sale, {{"customerName", "Shop\u202D"}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        // Codes.
        {"add_customer", with(customer, {{"code", "C\u202A1"}}),
         "INVALID_CODE: Customer code cannot hold control or direction-override characters."},
        {"add_customer", with(customer, {{"phone", megabyte}}), "INVALID_PHONE: Phone must be at most 64 bytes."},
        {"add_customer", with(customer, {{"cnic", std::string(65, '1')}}),
         "INVALID_CODE: CNIC must be at most 64 bytes."},
        {"add_item", with(item, {{"sku", "S\u202B"}}),
         "INVALID_SKU: SKU cannot hold control or direction-override characters."},
        {"create_invoice_atomic", with(sale, {{"customerNtn", "N\n1"}}),
         "INVALID_CODE: NTN cannot hold control or direction-override characters."},
        // Long texts keep tab and line breaks, up to 2,000 bytes.
        {"add_customer", with(customer, {{"address", "Shop 4,\r\n\tMall Road"}}), nullptr},
        {"add_customer", with(customer, {{"address", long_text}}),
         "INVALID_ADDRESS: Address must be at most 2000 bytes."},
        {"add_customer", with(customer, {{"address", "Mall\u000BRoad"}}),
         "INVALID_ADDRESS: Address cannot hold control or direction-override characters."},
        {"add_store", with(store, {{"location", megabyte}}), "INVALID_ADDRESS: Location must be at most 2000 bytes."},
        {"add_voucher", with(voucher, {{"description", "Paid\nin full"}}), nullptr},
        {"add_voucher", with(voucher, {{"description", long_text}}),
         "INVALID_NARRATION: Narration must be at most 2000 bytes."},
        {"create_sales_return_atomic", with(sales_return, {{"reason", "Leak\u202E"}}),
         "INVALID_REASON: Reason cannot hold control or direction-override characters."},
        {"create_sales_return_atomic", with(sales_return, {{"customerName", nul}}),
         "INVALID_NAME: Customer name cannot hold control or direction-override characters."},
        {"create_purchase_return_atomic",
         {{"supplierId", 1}, {"storeId", 1}, {"items", sales_return["items"]}, {"reason", long_text}},
         "INVALID_REASON: Reason must be at most 2000 bytes."},
        {"toggle_suspicious_status",
         {{"entityType", "CUSTOMER"}, {"entityId", "C-1"}, {"isSuspicious", true}, {"reason", "x\u2067"}},
         "INVALID_REASON: Reason cannot hold control or direction-override characters."},
        {"save_system_settings", {{"settings", {{"invoice_terms", "Goods once sold\nare not returned."}}}}, nullptr},
        {"save_system_settings",
         {{"settings", {{"invoice_terms", "ok"}, {"company_name", nul}}}},
         "INVALID_SETTING: company_name cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"company_address", long_text}}}},
         "INVALID_SETTING: company_address must be at most 2000 bytes."},
        {"save_system_settings", {{"settings", {{"custom_logo_base64", megabyte}}}}, nullptr},  // a picture
        {"save_system_settings",
         {{"settings", {{"owner_signature", "For Al-Noor \u202E(Authorised Signatory)"}}}},
         "INVALID_SETTING: owner_signature cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"owner_signature", std::string(201, 's')}}}},
         "INVALID_SETTING: owner_signature must be at most 200 bytes."},
        {"save_system_settings",
         {{"settings", {{"owner_signature", "data:image/png;base64," + megabyte}}}},
         nullptr},  // the drawn signature
        {"save_system_settings",
         {{"settings", {{"owner_signature", "data:image/png;base64," + megabyte + megabyte}}}},
         "INVALID_SETTING: owner_signature must be at most 1398168 bytes."},
        {"save_system_settings",
         {{"settings", {{"owner_signature", "data:image/png;base64,AA\nAA"}}}},
         "INVALID_SETTING: owner_signature cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"urdu_notice_text", std::string(100000, 'x')}}}},
         "INVALID_SETTING: urdu_notice_text must be at most 2000 bytes."},
        {"save_system_settings",
         {{"settings", {{"urdu_notice_text", "\u0646\u0648\u0679:\n\u0648\u0627\u067E\u0633"}}}},
         nullptr},
        {"save_system_settings",
         {{"settings", {{"statutory_warranty_text", "FORM 2-A\u2067 warranty"}}}},
         "INVALID_SETTING: statutory_warranty_text cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"statutory_warranty_text", long_text}}}},
         "INVALID_SETTING: statutory_warranty_text must be at most 2000 bytes."},
        {"save_system_settings",
         {{"settings", {{"company_email", "accounts@al-noor.example\r\nBcc: x@y"}}}},
         "INVALID_SETTING: company_email cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"company_email", std::string(255, 'e')}}}},
         "INVALID_SETTING: company_email must be at most 254 bytes."},
        {"save_system_settings", {{"settings", {{"company_email", "accounts@al-noor.example"}}}}, nullptr},
        {"save_system_settings",
         {{"settings", {{"company_strn", "STRN\u202D-1"}}}},
         "INVALID_SETTING: company_strn cannot hold control or direction-override characters."},
        {"save_system_settings",
         {{"settings", {{"company_strn", std::string(65, '3')}}}},
         "INVALID_SETTING: company_strn must be at most 64 bytes."},
        {"complete_first_run_wizard",
         {{"data",
           {{"company_name", "Al-Noor"},
            {"company_urdu_name", ""},
            {"business_type", "Pharma"},
            {"ntn_strn", ""},
            {"drug_license", ""},
            {"phone", ""},
            {"address", ""},
            {"owner_signature", "Al-Noor\u202E"},
            {"invoice_terms", ""},
            {"guidelines", ""}}}},
         "INVALID_SETTING: owner_signature cannot hold control or direction-override characters."},
        {"toggle_suspicious_status",
         {{"entityType", "SUPPLIER"}, {"entityId", nul}, {"isSuspicious", true}},
         "INVALID_CODE: Entity id cannot hold control or direction-override characters."},
        {"toggle_suspicious_status",
         {{"entityType", "INVOICE"}, {"entityId", "SOB-1\u202E"}, {"isSuspicious", false}},
         "INVALID_CODE: Entity id cannot hold control or direction-override characters."},
        {"toggle_suspicious_status",
         {{"entityType", "SALESMAN"}, {"entityId", megabyte}, {"isSuspicious", true}},
         "INVALID_CODE: Entity id must be at most 200 bytes."},
        {"create_user",
         {{"username", "clerk\u0001"}, {"passwordPass", "secret-1"}, {"role", "invoice_maker"}},
         "INVALID_USERNAME: Username cannot hold control or direction-override characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 120));
        const std::int64_t before = stored();
        const Reply r = call(c.command, c.args);
        if (c.refusal) {
            EXPECT_EQ(r.text, c.refusal);
            EXPECT_EQ(stored(), before);
        } else {
            EXPECT_TRUE(r.ok) << r.text;
        }
    }
}

}  // namespace
}  // namespace orvanta::testing
