/*
 * Registers the reporting commands, which pass a few text or number arguments to the reports
 * namespace and return the result as JSON text. Most results are written by to_json; the product
 * and stock position reports go through long_reply, and the export sizes its own buffer. The
 * expiry report alone writes rows through a sink and picks between two ways of reading them.
 */
#include "bridge/records/reports.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "bridge/window_args.hpp"
#include "commands/reports/reports.hpp"

namespace orvanta {

void register_report_commands(CommandTable& t) {
    t.add("get_dashboard_stats", [](const ArgReader&) { return json::to_json(reports::get_dashboard_stats()); });
    t.add("get_alerts_summary", [](const ArgReader&) { return json::to_json(reports::get_alerts_summary()); });
    // Whole (read in parts at once) without window arguments, else the rows
    // after (`afterExpiry`, `afterId`), at most `limit` of them.
    t.add("get_expiry_report", [](const ArgReader& a) {
        const ListWindow window = key_window(a, "afterExpiry", "afterId");
        // A windowed request takes one ordered read through a single sink. Only the whole report
        // takes the path below, where the body also receives a parts argument to divide the work.
        if (!window.whole())
            return list_reply<ExpiryRow>([&](const auto& sink) { reports::each_expiry_window(window, sink); });
        return parted_list_reply<ExpiryRow>(
            [](const auto& parts, const auto& sink) { reports::each_expiry_part(parts, sink); });
    });
    t.add("get_store_reports", [](const ArgReader&) { return json::to_json(reports::get_store_reports()); });
    t.add("get_company_reports", [](const ArgReader&) { return json::to_json(reports::get_company_reports()); });
    t.add("get_product_reports", [](const ArgReader&) { return long_reply(reports::get_product_reports()); });
    t.add("get_salesman_reports", [](const ArgReader&) { return json::to_json(reports::get_salesman_reports()); });
    t.add("get_analytics_summary", [](const ArgReader&) { return json::to_json(reports::get_analytics_summary()); });
    t.add("get_temporal_analytics", [](const ArgReader& a) {
        const std::string dimension = a.text("dimension");
        // Either end of the period may be left out, unlike in get_stock_position, which requires
        // both. The dates are handed on as text, with no parsing here.
        auto from = a.opt_text("dateFrom");
        auto to = a.opt_text("dateTo");
        return json::to_json(reports::get_temporal_analytics(dimension, from, to));
    });
    t.add("get_hourly_velocity_report",
          [](const ArgReader&) { return json::to_json(reports::get_hourly_velocity_report()); });
    t.add("get_latest_invoices", [](const ArgReader& a) {
        const std::int64_t limit = a.integer("limit");
        return json::to_json(reports::get_latest_invoices(limit));
    });
    t.add("get_stock_position", [](const ArgReader& a) {
        const std::string from = a.text("dateFrom");
        const std::string to = a.text("dateTo");
        return long_reply(reports::get_stock_position(from, to));
    });
    t.add("export_ims_sas_data", [](const ArgReader& a) {
        const std::string type = a.text("exportType");
        const std::string from = a.text("dateFrom");
        const std::string to = a.text("dateTo");
        // The export is complete in memory before the reply is sized from it. For 8000 bytes the
        // reply gets 8000 + 1000 + 64 = 9064, which leaves 1064 bytes for the quotes and for
        // escapes, about one in every eight characters.
        const std::string file = reports::export_ims_sas_data(type, from, to);
        // Room for the text as a JSON string: a line break takes two characters.
        std::string out = large_reply(file.size() + file.size() / 8 + 64);
        // Writes the text as one quoted JSON string, so the page gets the file's content and not a
        // path or an object.
        json::write_value(out, file);
        return out;
    });
}

}  // namespace orvanta
