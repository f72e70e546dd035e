#include <limits>

#include "commands/master/master.hpp"
#include "support/command_test.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

class SupplierTest : public CommandTest {
protected:
    void add_item(const std::string& sku, std::optional<std::int64_t> supplier) {
        json args{{"name", "P " + sku}, {"sku", sku}, {"unit", "TAB"}, {"basePrice", 1}};
        if (supplier) args["supplierId"] = *supplier;
        ok("add_item", args);
    }
    std::string next_sku(std::int64_t vendor) {
        return ok("get_next_vendor_sku", json{{"vendorId", vendor}}).get<std::string>();
    }
};

TEST_F(SupplierTest, AddTrimsNameKeepsContactAndLists) {
    EXPECT_EQ(ok_text("add_supplier", R"({"name":"  Getz Pharma  ","contact":" 021-111 "})"),
              R"({"id":1,"name":"Getz Pharma","contact":" 021-111 ","is_suspicious":0,"suspicious_reason":null})");
    EXPECT_EQ(ok_text("add_supplier", R"({"name":"Searle"})"),
              R"({"id":2,"name":"Searle","contact":null,"is_suspicious":0,"suspicious_reason":null})");
    sql("UPDATE suppliers SET is_suspicious = NULL WHERE id = 2");
    EXPECT_EQ(ok_text("get_suppliers"),
              R"([{"id":1,"name":"Getz Pharma","contact":" 021-111 ","is_suspicious":0,"suspicious_reason":null},)"
              R"({"id":2,"name":"Searle","contact":null,"is_suspicious":0,"suspicious_reason":null}])");
    // Suppliers write no audit rows.
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM audit_logs WHERE entity_type = 'SUPPLIER'"), 0);
}

TEST_F(SupplierTest, NameBounds) {
    const std::string message = "INVALID_NAME: Supplier name must be 1\u2013120 characters.";
    std::string sixty_one_two_byte;
    for (int i = 0; i < 61; ++i) sixty_one_two_byte += "\u00e9";  // 122 bytes
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"   ", false},
        {"\u3000\t", false},
        {std::string(121, 'x'), false},
        {sixty_one_two_byte, false},
        {std::string(120, 'x'), true},
        {"  " + std::string(120, 'y') + "\u00a0", true},
    };
    for (const auto& c : cases) {
        Reply r = dispatch_text("add_supplier", json{{"name", c.name}}.dump());
        EXPECT_EQ(r.ok, c.accepted) << c.name.size() << " bytes: " << r.text;
        if (!c.accepted) {
            EXPECT_EQ(r.text, message);
        }
    }
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM suppliers"), 2);
    EXPECT_EQ(scalar_i64("SELECT MAX(LENGTH(name)) FROM suppliers"), 120);
}

TEST_F(SupplierTest, DeleteIsRefusedWhileItemsOrDocumentsReferToTheSupplier) {
    ok("add_supplier", R"({"name":"A"})");
    ok("add_supplier", R"({"name":"B"})");
    ok("add_supplier", R"({"name":"C"})");
    add_item("1101", 1);
    sql("INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount) VALUES ('PO-1', 2, 1, 10)");
    EXPECT_EQ(fail("delete_supplier", R"({"id":1})"),
              "SUPPLIER_IN_USE: The supplier A (SUP-1) is still named by products, so it cannot be deleted; nothing "
              "was deleted.");
    EXPECT_EQ(fail("delete_supplier", R"({"id":2})"),
              "SUPPLIER_IN_USE: The supplier B (SUP-2) is still named by purchases, so it cannot be deleted; nothing "
              "was deleted.");
    EXPECT_EQ(ok_text("delete_supplier", R"({"id":3})"), "true");
    EXPECT_EQ(ok_text("delete_supplier", R"({"id":99})"), "true");
    EXPECT_EQ(ok("get_suppliers").size(), 2u);
}

TEST_F(SupplierTest, VendorCodeFollowsHighestSupplierNotRowCount) {
    EXPECT_EQ(ok("get_next_vendor_code"), "01-04-0001");
    for (const char* n : {"A", "B", "C"}) ok("add_supplier", json{{"name", n}});
    EXPECT_EQ(ok("get_next_vendor_code"), "01-04-0004");
    ok("delete_supplier", R"({"id":2})");
    EXPECT_EQ(ok("get_next_vendor_code"), "01-04-0004");  // a count would repeat 0003
    sql("INSERT INTO suppliers (id, name) VALUES (12345, 'far')");
    EXPECT_EQ(ok("get_next_vendor_code"), "01-04-12346");
    EXPECT_EQ(scalar_i64("SELECT COUNT(*) FROM suppliers"), 3);
}

TEST(VendorSkuRange, FixedBlocksAndGeneralRule) {
    struct Case {
        std::int64_t id, first, last;
    };
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {1, 1101, 1150},
        {2, 2001, 2050},
        {3, 51, 100},
        {4, 4001, 4050},
        {7, 7001, 7050},
        {0, 1, 50},
        {-1, -999, -950},
        // 1000 * id wraps like signed 64-bit machine arithmetic.
        {max, static_cast<std::int64_t>(static_cast<std::uint64_t>(max) * 1000u + 1u),
         static_cast<std::int64_t>(static_cast<std::uint64_t>(max) * 1000u + 50u)},
        {min, 1, 50},
    };
    for (const auto& c : cases) {
        auto r = master::vendor_sku_range(c.id);
        EXPECT_EQ(r.first, c.first) << c.id;
        EXPECT_EQ(r.last, c.last) << c.id;
    }
}

TEST_F(SupplierTest, NextVendorSkuProposals) {
    for (const char* n : {"A", "B", "C"}) ok("add_supplier", json{{"name", n}});
    EXPECT_EQ(next_sku(1), "1101");
    EXPECT_EQ(next_sku(2), "2001");
    EXPECT_EQ(next_sku(3), "51");
    EXPECT_EQ(next_sku(7), "7001");  // need not name a supplier
    EXPECT_EQ(next_sku(0), "1");
    EXPECT_EQ(next_sku(-1), "-999");

    add_item("1101", 1);
    add_item("1102", 1);
    EXPECT_EQ(next_sku(1), "1103");
    sql("DELETE FROM items WHERE sku = '1102'");
    add_item("1103", 1);
    EXPECT_EQ(next_sku(1), "1102");  // lowest free, not highest plus one
    add_item("1102", 1);
    EXPECT_EQ(next_sku(1), "1104");

    // Exact text comparison: near misses do not block.
    add_item("02001", 2);
    add_item("2001A", 2);
    EXPECT_EQ(next_sku(2), "2001");

    // SKUs are unique over all items: one held by another supplier's item, or
    // by an item without supplier, blocks the proposal too.
    add_item("2001", 1);
    EXPECT_EQ(next_sku(2), "2002");
    add_item("2002", std::nullopt);
    EXPECT_EQ(next_sku(2), "2003");

    // A full block goes on past its end.
    for (int n = 51; n <= 100; ++n) add_item(std::to_string(n), 3);
    EXPECT_EQ(next_sku(3), "101");
    for (int n = 1104; n <= 1150; ++n) add_item(std::to_string(n), 1);
    EXPECT_EQ(next_sku(1), "1151");

    // After a delete the freed number is proposed again.
    const auto id_1102 = scalar_i64("SELECT id FROM items WHERE sku = '1102'");
    ok("delete_item", json{{"id", id_1102}});
    EXPECT_EQ(next_sku(1), "1102");
}

TEST_F(SupplierTest, ProposedSkuCanBeSavedWithoutConflict) {
    ok("add_supplier", R"({"name":"A"})");
    ok("add_supplier", R"({"name":"B"})");
    add_item("1101", 2);  // another supplier holds supplier 1's first number
    const std::string proposal = next_sku(1);
    EXPECT_EQ(proposal, "1102");
    ok("add_item", json{{"name", "New"}, {"sku", proposal}, {"unit", "TAB"}, {"supplierId", 1}, {"basePrice", 5}});
}

}  // namespace
}  // namespace orvanta::testing
