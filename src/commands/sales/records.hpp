#pragma once
// Reply records of the sales commands: the invoice, its stored lines, the
// invoice with its lines, the totals calculator's figures and the print job.
// Keys are written in declaration order; every key is always present.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/json_writer.hpp"

namespace orvanta {

struct Invoice {
    std::int64_t id = 0;
    std::string invoice_number;
    std::string customer_name;
    std::optional<std::int64_t> salesman_id;
    std::optional<std::int64_t> booker_id;
    std::int64_t store_id = 1;
    double total_amount = 0.0;
    double tax_amount = 0.0;
    double discount_amount = 0.0;
    double net_amount = 0.0;
    std::int64_t created_by = 1;
    std::string created_at;
    std::int64_t is_posted = 1;
    std::int64_t is_printed = 0;
    std::int64_t is_suspicious = 0;
    std::optional<std::string> suspicious_reason;
    std::string payment_method = "CASH";
    double paid_amount = 0.0;
    double due_balance = 0.0;
    std::int64_t is_dummy = 0;
    std::int64_t is_voided = 0;
    std::int64_t is_flagged_aml = 0;
    double aml_risk_score = 0.0;
    std::optional<std::string> aml_flags;
    std::optional<std::string> integrity_hash;
    std::int64_t created_hour = 0;
    std::int64_t created_day = 1;
    std::int64_t created_week = 1;
    std::int64_t created_month = 1;
    std::int64_t created_quarter = 1;
    std::int64_t created_year = 1970;
    std::optional<double> further_tax_amount;
    std::optional<double> advance_tax_amount;
    std::optional<double> further_tax_rate;
    std::optional<double> advance_tax_rate;
    std::optional<std::string> customer_cnic;
    std::optional<std::string> customer_ntn;
    std::optional<std::string> customer_ntc;
    std::optional<std::string> customer_dsl;
    std::optional<std::int64_t> is_filer;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("invoice_number", invoice_number)
            .field("customer_name", customer_name)
            .field("salesman_id", salesman_id)
            .field("booker_id", booker_id)
            .field("store_id", store_id)
            .field("total_amount", total_amount)
            .field("tax_amount", tax_amount)
            .field("discount_amount", discount_amount)
            .field("net_amount", net_amount)
            .field("created_by", created_by)
            .field("created_at", created_at)
            .field("is_posted", is_posted)
            .field("is_printed", is_printed)
            .field("is_suspicious", is_suspicious)
            .field("suspicious_reason", suspicious_reason)
            .field("payment_method", payment_method)
            .field("paid_amount", paid_amount)
            .field("due_balance", due_balance)
            .field("is_dummy", is_dummy)
            .field("is_voided", is_voided)
            .field("is_flagged_aml", is_flagged_aml)
            .field("aml_risk_score", aml_risk_score)
            .field("aml_flags", aml_flags)
            .field("integrity_hash", integrity_hash)
            .field("created_hour", created_hour)
            .field("created_day", created_day)
            .field("created_week", created_week)
            .field("created_month", created_month)
            .field("created_quarter", created_quarter)
            .field("created_year", created_year)
            .field("further_tax_amount", further_tax_amount)
            .field("advance_tax_amount", advance_tax_amount)
            .field("further_tax_rate", further_tax_rate)
            .field("advance_tax_rate", advance_tax_rate)
            .field("customer_cnic", customer_cnic)
            .field("customer_ntn", customer_ntn)
            .field("customer_ntc", customer_ntc)
            .field("customer_dsl", customer_dsl)
            .field("is_filer", is_filer);
        w.end();
    }
};

// One stored line: for a stock sale one row per batch drawn, for a dummy
// memo one row without a batch.
struct InvoiceItemRow {
    std::int64_t id = 0;
    std::int64_t item_id = 0;
    std::string item_name;
    std::string sku;
    std::optional<std::int64_t> batch_id;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    std::int64_t bonus_quantity = 0;
    double unit_price = 0.0;
    double disc1_rate = 0.0;
    double disc2_rate = 0.0;
    double total_price = 0.0;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("id", id)
            .field("item_id", item_id)
            .field("item_name", item_name)
            .field("sku", sku)
            .field("batch_id", batch_id)
            .field("batch_number", batch_number)
            .field("expiry_date", expiry_date)
            .field("quantity", quantity)
            .field("bonus_quantity", bonus_quantity)
            .field("unit_price", unit_price)
            .field("disc1_rate", disc1_rate)
            .field("disc2_rate", disc2_rate)
            .field("total_price", total_price);
        w.end();
    }
};

struct InvoiceDetails {
    Invoice invoice;
    std::vector<InvoiceItemRow> items;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("invoice", invoice).field("items", items);
        w.end();
    }
};

struct InvoiceTotals {
    double subtotal = 0.0;
    double tax_amount = 0.0;
    double discount_amount = 0.0;
    double net_total = 0.0;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("subtotal", subtotal)
            .field("tax_amount", tax_amount)
            .field("discount_amount", discount_amount)
            .field("net_total", net_total);
        w.end();
    }
};

struct PrintResult {
    bool success = true;
    std::string job_id;
    std::string printer_name;
    std::string message;

    void write_json(std::string& out) const {
        json::ObjectWriter w(out);
        w.field("success", success)
            .field("job_id", job_id)
            .field("printer_name", printer_name)
            .field("message", message);
        w.end();
    }
};

}  // namespace orvanta
