/*
 * Registers the compliance commands, each a lambda that reads its arguments, calls one function of
 * the compliance namespace and returns JSON text. Commands whose body yields a result send that
 * result, while the two that change a flag answer true. A failed read or body leaves the lambda as
 * an exception, which the dispatcher turns into a failed reply.
 */
#include "bridge/records/compliance.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "commands/compliance/compliance.hpp"

namespace orvanta {

void register_compliance_commands(CommandTable& t) {
    t.add("flag_dummy_invoice", [](const ArgReader& a) {
        const std::int64_t invoice_id = a.integer("invoiceId");
        const std::string reason = a.text("reason");
        compliance::flag_dummy_invoice(invoice_id, reason);
        // Nothing comes back from the body, so true says just that it returned without throwing.
        return json::to_json(true);
    });
    t.add("generate_aml_regulatory_report", [](const ArgReader& a) {
        const std::string report_type = a.text("reportType");
        return json::to_json(compliance::generate_aml_regulatory_report(report_type));
    });
    t.add("get_aml_compliance_summary",
          [](const ArgReader&) { return json::to_json(compliance::get_aml_compliance_summary()); });
    t.add("get_aml_vault_records", [](const ArgReader& a) {
        // The three filters are optional and independent; one that is absent reaches the body as
        // an empty optional, not as an empty text.
        auto risk = a.opt_text("filterRisk");
        auto type = a.opt_text("filterType");
        auto frame = a.opt_text("timeFrame");
        return json::to_json(compliance::get_aml_vault_records(risk, type, frame));
    });
    t.add("get_customer_risk_profile", [](const ArgReader& a) {
        const std::string name = a.text("customerName");
        return json::to_json(compliance::get_customer_risk_profile(name));
    });
    t.add("get_suspicious_entities",
          [](const ArgReader&) { return json::to_json(compliance::get_suspicious_entities()); });
    t.add("toggle_suspicious_status", [](const ArgReader& a) {
        const std::string type = a.text("entityType");
        const std::string id = a.text("entityId");
        const bool flag = a.boolean("isSuspicious");
        // Optional here, whereas flag_dummy_invoice requires its reason.
        auto reason = a.opt_text("reason");
        compliance::toggle_suspicious_status(type, id, flag, reason);
        return json::to_json(true);
    });
}

}  // namespace orvanta
