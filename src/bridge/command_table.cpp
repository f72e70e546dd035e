#include "bridge/dispatcher.hpp"

#include <algorithm>

namespace orvanta {

// Each area registers the handlers of its commands; a command is registered
// only once its body exists.
void register_user_commands(CommandTable&);
void register_master_commands(CommandTable&);
void register_compliance_commands(CommandTable&);
void register_sales_commands(CommandTable&);
void register_purchasing_commands(CommandTable&);
void register_report_commands(CommandTable&);
void register_settings_commands(CommandTable&);

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        register_user_commands(t);
        register_master_commands(t);
        register_compliance_commands(t);
        register_sales_commands(t);
        register_purchasing_commands(t);
        register_report_commands(t);
        register_settings_commands(t);
        return t;
    }();
    return table;
}

namespace {
// Kept beside the table: a command added to it writes until it is listed
// here. A listed command must change nothing, not even through an audit row.
constexpr std::string_view kReadOnly[] = {
    "calculate_invoice_totals",
    "check_for_updates",
    "generate_aml_regulatory_report",
    "get_alerts_summary",
    "get_aml_compliance_summary",
    "get_aml_vault_records",
    "get_analytics_summary",
    "get_audit_history",
    "get_batches",
    "get_bookers",
    "get_cash_book",
    "get_company_reports",
    "get_customer_invoices_sorted",
    "get_customer_risk_profile",
    "get_customers",
    "get_dashboard_stats",
    "get_dummy_invoices",
    "get_expiry_report",
    "get_hourly_velocity_report",
    "get_invoice_details",
    "get_invoices",
    "get_item_batches",
    "get_items",
    "get_lan_ip_addresses",
    "get_latest_invoices",
    "get_network_config",
    "get_next_customer_code",
    "get_next_vendor_code",
    "get_next_vendor_sku",
    "get_party_ledger",
    "get_product_reports",
    "get_purchase_returns",
    "get_purchases",
    "get_recent_invoices",
    "get_sales_returns",
    "get_salesman_reports",
    "get_salesmen",
    "get_stock_position",
    "get_store_reports",
    "get_stores",
    "get_suppliers",
    "get_suspicious_entities",
    "get_system_settings",
    "get_temporal_analytics",
    "get_users",
    "get_vouchers",
    "test_admin_connection",
};
}  // namespace

bool command_reads_only(std::string_view name) { return std::ranges::find(kReadOnly, name) != std::end(kReadOnly); }

}  // namespace orvanta
