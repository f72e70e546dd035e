#include "commands/compliance/compliance.hpp"
#include "commands/summary_figures.hpp"
#include "util/time.hpp"

namespace orvanta::compliance {

using figures::count_of;
using figures::number_of;

AmlComplianceSummary compliance_summary(db::Database& db) {
    AmlComplianceSummary r;
    r.total_audited_transactions = count_of(db, "SELECT COUNT(*) FROM invoices");
    r.high_cash_ctr_count =
        count_of(db,
                 "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%CTR%' OR violation_codes LIKE "
                 "'%HIGH_CASH%'");
    r.structuring_alerts_count =
        count_of(db,
                 "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%STRUCTURING%' OR violation_codes "
                 "LIKE '%SMURFING%'");
    r.off_hours_trades_count =
        count_of(db, "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%OFF_HOURS%'");
    r.dummy_invoices_count = count_of(db, "SELECT COUNT(*) FROM invoices WHERE is_dummy = 1");
    r.total_flagged_volume = number_of(db, "SELECT COALESCE(SUM(amount), 0.0) FROM aml_audit_vault");
    r.average_risk_score = number_of(db, "SELECT COALESCE(AVG(risk_score), 0.0) FROM aml_audit_vault");
    r.unreviewed_alerts_count = count_of(db, "SELECT COUNT(*) FROM aml_audit_vault WHERE is_reported_str = 1");
    // Each record keeps a SHA-256 digest, but not the time text it was taken over, so none can be
    // recomputed: the status says the digests are there, not that they were checked.
    r.system_integrity_status = "SHA-256 DIGESTS RECORDED (NOT VERIFIED)";
    r.last_audit_sync = timeutil::format_dmy_hms(timeutil::local_now());
    return r;
}

AmlComplianceSummary get_aml_compliance_summary() {
    db::Database db = db::open_database();
    db::ReadState one_state(db);
    return compliance_summary(db);
}

}  // namespace orvanta::compliance
