// Cash, bank and journal vouchers: scored by the AML rules, sealed with the
// integrity digest, stored posted, and flipped between posted and unposted.
#include <string>
#include <vector>

#include "commands/audit/audit.hpp"
#include "commands/compliance/vault_writer.hpp"
#include "commands/db_failures.hpp"
#include "commands/purchasing/internal.hpp"
#include "commands/purchasing/purchasing.hpp"
#include "database/document_number.hpp"
#include "security/aml_engine.hpp"
#include "security/integrity_digest.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing {

namespace {

bool read_voucher(const db::Statement& st, Voucher& v) {
    return st.read(0, v.id) && st.read(1, v.voucher_number) && st.read(2, v.voucher_type) && st.read(3, v.party_name) &&
           st.read(4, v.amount) && st.read(5, v.description) && st.read(6, v.status) && st.read(7, v.created_at) &&
           st.read(8, v.is_dummy) && st.read(9, v.is_flagged_aml) && st.read(10, v.aml_risk_score) &&
           st.read(11, v.aml_flags) && st.read(12, v.integrity_hash) && st.read(13, v.created_hour) &&
           st.read(14, v.created_day) && st.read(15, v.created_week) && st.read(16, v.created_month) &&
           st.read(17, v.created_quarter) && st.read(18, v.created_year);
}

// One voucher by id, read back after a change: a row that does not convert
// (a text that is not UTF-8 would make the reply invalid) fails the change,
// which is then rolled back, as an invoice's posting change is.
Voucher read_voucher_by_id(db::Database& db, std::int64_t id) {
    auto st = db.prepare(std::string(detail::kVoucherColumns) + " WHERE id = ?2");
    st.bind(1, static_cast<std::int64_t>(timeutil::local_now().year)).bind(2, id);
    Voucher v;
    if (!st.step() || !read_voucher(st, v))
        throw CommandError("Voucher #" + std::to_string(id) + " could not be read back after the change");
    return v;
}

bool is_voucher_type(const std::string& t) { return t == "JV" || t == "CRV" || t == "CPV" || t == "BPV" || t == "BRV"; }

// An audit row whose failure leaves the change standing: written in a
// savepoint, so a failed insert undoes only itself.
void write_audit_in_savepoint(db::Database& db, const audit::Entry& e) noexcept {
    try {
        db::Savepoint sp(db, "voucher_audit");
        audit::write(db, e);
        sp.release();
    } catch (...) {
    }
}

}  // namespace

Voucher add_voucher(const std::string& voucher_type, const std::string& party_name, double amount,
                    const std::optional<std::string>& description) {
    db::Database db = db::open_database();

    const std::string type = text::to_upper(voucher_type);
    if (!is_voucher_type(type)) throw CommandError("Invalid voucher type. Must be CRV, CPV, JV, BPV, or BRV.");
    if (!bounds::amount_ok(amount) || amount <= 0.0)
        throw CommandError(
            "INVALID_AMOUNT: Voucher amount must be a finite amount above 0 and at most "
            "1,000,000,000,000.");
    text::require_field(party_name, text::Field::Name, "INVALID_NAME", "Party name");
    text::require_optional_field(description, text::Field::Long, "INVALID_NARRATION", "Narration");
    // The party's name as the voucher stores it: trimmed as the ledger trims
    // what is typed, so that the party's books find the voucher.
    const std::string party = text::trim_ws(party_name);

    const timeutil::CivilTime local = timeutil::local_now();
    const std::string time_text = timeutil::rfc3339(timeutil::utc_now());
    const timeutil::TimeBuckets buckets = timeutil::time_buckets(local);
    const std::string channel = type.find('C') != std::string::npos ? "CASH" : "BANK";
    const security::AmlRiskAssessment aml = security::assess_aml_risk(
        "VOUCHER", party, amount, channel, static_cast<std::uint32_t>(buckets.hour), true, 0, 0.0);
    const std::string codes = aml.violation_codes.joined();

    Voucher v;
    v.voucher_type = type;
    v.party_name = party;
    v.amount = amount;
    v.description = description.value_or("");
    v.status = "POSTED";
    v.created_at = time_text;
    v.is_dummy = aml.is_dummy ? 1 : 0;
    v.is_flagged_aml = aml.is_flagged ? 1 : 0;
    v.aml_risk_score = aml.risk_score;
    v.aml_flags = codes;
    v.created_hour = buckets.hour;
    v.created_day = buckets.day;
    v.created_week = buckets.week;
    v.created_month = buckets.month;
    v.created_quarter = buckets.quarter;
    v.created_year = buckets.year;

    // The voucher, its vault row and its audit row are one write.
    db::Transaction tx(db, db::Begin::Immediate);
    const std::string base = type + "-" + detail::number_clock(local);
    v.voucher_number = db::with_prefix("Failed to create voucher: ", [&] {
        auto st = db.prepare(
            "INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, status, is_dummy, "
            "is_flagged_aml, aml_risk_score, aml_flags, integrity_hash, created_hour, created_day, created_week, "
            "created_month, created_quarter, created_year) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 'POSTED', ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
        return db::insert_numbered(db, base, "vouchers.voucher_number", [&](const std::string& number) {
            v.integrity_hash = security::vault_integrity_hash(number, party, amount, time_text, "ADMIN");
            st.reset();
            st.bind(1, number).bind(2, type).bind(3, party).bind(4, amount).bind(5, v.description);
            st.bind(6, v.is_dummy).bind(7, v.is_flagged_aml).bind(8, v.aml_risk_score).bind(9, codes);
            st.bind(10, *v.integrity_hash).bind(11, v.created_hour).bind(12, v.created_day);
            st.bind(13, v.created_week).bind(14, v.created_month).bind(15, v.created_quarter);
            st.bind(16, v.created_year);
            st.run();
        });
    });
    v.id = db.last_insert_rowid();

    if (aml.is_flagged || aml.is_dummy) {
        compliance::VaultEntry e;
        e.reference_no = v.voucher_number;
        e.entity_type = "VOUCHER";
        e.party_name = party;
        e.amount = amount;
        e.risk_level = std::string(aml.risk_level);
        e.risk_score = aml.risk_score;
        e.violation_codes = codes;
        e.reason_narrative = aml.reason_narrative;
        e.operator_username = "ADMIN";
        e.buckets = buckets;
        e.is_reported_ctr = aml.ctr_reportable;
        e.is_reported_str = aml.str_reportable;
        e.integrity_hash = *v.integrity_hash;
        db::with_prefix(db_failures::kAmlVaultSave, [&] { compliance::insert_vault_row(db, e); });
    }

    audit::Entry entry;
    entry.entity_type = "VOUCHER";
    entry.entity_id = v.voucher_number;
    entry.action = "CREATE";
    entry.new_values = type + " Rs. " + security::format_fixed(amount, 2) + " for " + party;
    entry.modified_by = "ADMIN";
    entry.notes = "Voucher created and cryptographically hashed";
    write_audit_in_savepoint(db, entry);

    db::with_prefix(db_failures::kTransaction, [&] { tx.commit(); });
    return v;
}

void each_voucher(const RowSink<Voucher>& sink, const ListWindow& window) {
    db::Database db = db::open_database();
    const auto year = static_cast<std::int64_t>(timeutil::local_now().year);
    if (window.whole()) {
        auto st = db.prepare(detail::kVouchersSql);
        st.bind(1, year);
        db::each_row<Voucher>(st, read_voucher, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kVoucherColumns) + (window.cursor_id ? " WHERE id < ?2" : "") +
                         " ORDER BY id DESC");
    st.bind(1, year);
    if (window.cursor_id) st.bind(2, *window.cursor_id);
    each_window_row<Voucher>(st, read_voucher, sink, window.limit);
}

std::vector<Voucher> get_vouchers() {
    std::vector<Voucher> out;
    each_voucher([&](const Voucher& v) { out.push_back(v); });
    return out;
}

Voucher toggle_voucher_posting(std::int64_t voucher_id) {
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);

    std::string old_status;
    {
        // A failed step answers the engine's text; only a missing row (or a
        // status that is not text) is "not found".
        const std::string not_found = "Voucher #" + std::to_string(voucher_id) + " not found";
        auto st = db.prepare("SELECT status FROM vouchers WHERE id = ?1");
        if (!st.bind(1, voucher_id).step()) throw CommandError(not_found);
        try {
            old_status = st.get_text(0);
        } catch (const db::DbError&) {
            throw CommandError(not_found);
        }
    }
    const std::string new_status = old_status == "POSTED" ? "UNPOSTED" : "POSTED";

    db::with_prefix("Failed to update voucher status: ", [&] {
        db.prepare("UPDATE vouchers SET status = ?1 WHERE id = ?2").bind(1, new_status).bind(2, voucher_id).run();
    });
    Voucher v = read_voucher_by_id(db, voucher_id);

    audit::Entry entry;
    entry.entity_type = "VOUCHER";
    entry.entity_id = v.voucher_number;
    entry.action = new_status;
    entry.new_values = "Status changed from " + old_status + " to " + new_status;
    entry.modified_by = "ADMIN";
    entry.notes = "Voucher status toggled";
    write_audit_in_savepoint(db, entry);

    db::with_prefix("Failed to update voucher status: ", [&] { tx.commit(); });
    return v;
}

bool delete_voucher(std::int64_t id) {
    db::Database db = db::open_database();
    return db::with_prefix("Failed to delete voucher: ", [&] {
        db::Transaction tx(db, db::Begin::Immediate);
        auto st = db.prepare("SELECT voucher_number, voucher_type, amount, party_name FROM vouchers WHERE id = ?1");
        st.bind(1, id);
        if (!st.step()) return true;  // nothing to delete
        std::string number, type, party;
        double amount = 0.0;
        if (!st.read(0, number)) number = "#" + std::to_string(id);
        st.read(1, type);
        st.read(2, amount);
        st.read(3, party);
        st.reset();

        db.prepare("DELETE FROM vouchers WHERE id = ?1").bind(1, id).run();

        // The vault and earlier audit rows of the voucher stay: they are the
        // record that it existed.
        audit::Entry entry;
        entry.entity_type = "VOUCHER";
        entry.entity_id = number;
        entry.action = "DELETE";
        entry.old_values = type + " Rs. " + security::format_fixed(amount, 2) + " for " + party;
        entry.modified_by = "ADMIN";
        entry.notes = "Voucher deleted";
        audit::write(db, entry);

        tx.commit();
        return true;
    });
}

}  // namespace orvanta::purchasing
