/*
 * Builds a synthetic three-year trading history of a medicine distributor and writes it to a new
 * SQLite file. One Generator makes the history in memory, its steps sharing vectors whose elements
 * refer to each other by index, and write_all then inserts it in a single transaction. Step order
 * matters: invoice lines set demand, demand sizes purchases, and the simulated sales draw batches
 * from those purchases before fillers and returns settle the final stock. Every random choice uses
 * one seeded stream, so an added or moved draw shifts those after it. On a std::exception,
 * generate deletes the partial file.
 */
#include "generator.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/connection.hpp"
#include "database/schema.hpp"
#include "security/aml_engine.hpp"
#include "security/integrity_digest.hpp"
#include "util/time.hpp"

namespace orvanta::gendb {

namespace {

using i64 = std::int64_t;

// ---- deterministic randomness (same numbers on every platform) ----

class Rng {
public:
    // Four successive splitmix values fill the state, so neighbouring seeds start far apart. They
    // cannot all be zero, a state that xoshiro256** would never leave.
    explicit Rng(std::uint64_t seed) {
        for (auto& w : s_) w = splitmix(seed);
    }
    // One step of xoshiro256**. The result is taken from s_[1] before the state moves on, and the
    // xors below use each other's new values, so their order is part of the algorithm.
    std::uint64_t next() {
        const std::uint64_t r = rotl(s_[1] * 5, 7) * 9;
        // Saved before the xors change s_[1], and folded into s_[2] afterwards.
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return r;
    }
    // Keeps the top 53 bits, as many as a double's significand holds, and scales them by 2^-53.
    // The largest result is 1 - 2^-53, so 1.0 does not occur.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    // Reduces a raw draw to 0..n-1 by remainder. For n of 1 or less it returns 0 without advancing
    // the state, so a choice from a one-element list costs no draw.
    i64 below(i64 n) { return n <= 1 ? 0 : static_cast<i64>(next() % static_cast<std::uint64_t>(n)); }
    // range(1, 3) is 1 + below(3), which gives 1, 2 or 3.
    i64 range(i64 lo, i64 hi) { return lo + below(hi - lo + 1); }  // inclusive
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uses one draw whatever p is, so changing a probability does not by itself move the stream.
    bool chance(double p) { return unit() < p; }
    // Mean 0 and deviation 1. Each value costs two draws, as the sine partner that the method also
    // yields is not kept.
    double normal() {  // Box-Muller
        // unit() can return 0 but not 1, so this lies in (0, 1] and the logarithm stays finite.
        const double u1 = 1.0 - unit();
        const double u2 = unit();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
    // v must not be empty: below(0) gives index 0, which would not exist.
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<i64>(v.size())))];
    }
    template <class T, size_t N>
    const T& pick(const std::array<T, N>& v) {
        return v[static_cast<size_t>(below(static_cast<i64>(N)))];
    }

private:
    // k must lie in 1..63, because a shift by 64 is undefined; the callers pass 7 and 45.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // Moves x on by a fixed odd step and mixes a copy of it. x is a reference, so the
    // constructor's loop gets a fresh value for each word out of one seed.
    static std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t s_[4];
};

// Weighted choice in O(1) (Vose's alias method).
class Alias {
public:
    // Scales the weights to a mean of 1, then fills each slot below 1 from a slot above it.
    // Weights {1, 3} become {0.5, 1.5}: slot 0 keeps itself half the time and otherwise answers 1,
    // so draw returns 0 with probability 0.25. w needs at least one element and a positive sum.
    explicit Alias(const std::vector<double>& w) : prob_(w.size()), alias_(w.size()) {
        const size_t n = w.size();
        const double sum = std::accumulate(w.begin(), w.end(), 0.0);
        std::vector<double> p(n);
        std::vector<size_t> small, large;
        for (size_t i = 0; i < n; ++i) {
            p[i] = w[i] * static_cast<double>(n) / sum;
            (p[i] < 1.0 ? small : large).push_back(i);
        }
        // Each round settles one small slot for good and charges the large one with the 1 - p[s]
        // that filled it. A large slot that drops below 1 moves to the small list and is settled
        // in a later round.
        while (!small.empty() && !large.empty()) {
            const size_t s = small.back(), l = large.back();
            small.pop_back();
            prob_[s] = p[s];
            alias_[s] = l;
            p[l] = (p[l] + p[s]) - 1.0;
            if (p[l] < 1.0) {
                large.pop_back();
                small.push_back(l);
            }
        }
        // What is left over has a scaled weight of 1 up to rounding, so these slots answer with
        // themselves. A slot is still in the small list here only through rounding.
        for (size_t i : large) prob_[i] = 1.0;
        for (size_t i : small) prob_[i] = 1.0;
    }
    // Constant time: one draw picks a slot evenly, the next decides between the slot and its
    // alias.
    size_t draw(Rng& r) const {
        const size_t i = static_cast<size_t>(r.below(static_cast<i64>(prob_.size())));
        return r.unit() < prob_[i] ? i : alias_[i];
    }

private:
    // prob_[i] is the chance that slot i answers with itself. Slots set to 1.0 leave alias_ at 0,
    // which draw does not reach because unit() stays below 1.
    std::vector<double> prob_;
    std::vector<size_t> alias_;
};

// ---- time ----

constexpr i64 kDay = 86400;

// One instant in both calendars. The local side drives invoice and voucher numbers, the
// hour-to-year columns and expiry days; the UTC side gives stored timestamps, hash times, and
// purchase and return numbers.
struct Moment {
    i64 utc = 0;                // seconds since the epoch
    timeutil::CivilTime local;  // the same instant in the system zone
    timeutil::CivilTime utcc;   // and in UTC
};

Moment moment_at(i64 t) {
    Moment m;
    m.utc = t;
    std::time_t secs = static_cast<std::time_t>(t);
    // localtime_r is not required to read TZ itself, which is why run() calls tzset before the
    // first conversion.
    std::tm lt{}, gt{};
    ::localtime_r(&secs, &lt);
    ::gmtime_r(&secs, &gt);
    // tm counts years from 1900 and months from 0, while CivilTime gets the full year and months 1
    // to 12.
    auto civil = [](const std::tm& tm, long off) {
        timeutil::CivilTime c;
        c.year = tm.tm_year + 1900;
        c.month = tm.tm_mon + 1;
        c.day = tm.tm_mday;
        c.hour = tm.tm_hour;
        c.minute = tm.tm_min;
        c.second = tm.tm_sec;
        c.utc_offset = static_cast<std::int32_t>(off);
        return c;
    };
    // tm_gmtoff is in seconds east of UTC, 18000 at +05:00, and already includes daylight saving.
    m.local = civil(lt, lt.tm_gmtoff);
    m.utcc = civil(gt, 0);
    return m;
}

// Local civil date and time -> instant (the zone's rules, DST included).
i64 local_instant(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date. A 0 would move summer
    // times by an hour in zones that have it.
    tm.tm_isdst = -1;
    return static_cast<i64>(::mktime(&tm));
}

// Days since 1970-01-01 of a civil date, and back.
i64 days_from_civil(int y, int m, int d) {
    using namespace std::chrono;
    // A day beyond the month's end carries into the next month, so 2026-02-30 counts as
    // 2026-03-02.
    return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
        .time_since_epoch()
        .count();
}
// Dates before 1970 are negative counts, and day 0 gives 1970-01-01.
void civil_from_days(i64 n, int& y, int& m, int& d) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{n}}};
    y = static_cast<int>(ymd.year());
    m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d = static_cast<int>(static_cast<unsigned>(ymd.day()));
}
// Zero-padded, so the texts sort in date order. Used for the expiry dates of batches and licences.
std::string date_text(i64 days) {
    int y, m, d;
    civil_from_days(days, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}
// The day on the local calendar: at +05:00, 00:30 on 2 May counts as 2 May although UTC still has
// 1 May. The expiry checks in simulate_sales compare against this day.
i64 local_days(const Moment& m) { return days_from_civil(m.local.year, m.local.month, m.local.day); }

// The database's own timestamp form (UTC): 2026-05-14 04:30:15
std::string db_timestamp(const Moment& m) { return timeutil::format_ymd_hms(m.utcc); }
// RFC 3339 UTC with +00:00, whole seconds
std::string rfc3339_utc(const Moment& m) { return timeutil::rfc3339(m.utcc); }

// Pads values from 0 to 99, which keeps the stamps below at a fixed width.
std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}
// Twelve digits with a two-digit year: 2026-05-14 04:30:15 gives 260514043015. Invoice numbers use
// this form.
std::string yymmddhhmmss(const timeutil::CivilTime& c) {
    return two(c.year % 100) + two(c.month) + two(c.day) + two(c.hour) + two(c.minute) + two(c.second);
}
// Fourteen digits with the full year, for purchase, return and voucher numbers.
std::string yyyymmddhhmmss(const timeutil::CivilTime& c) {
    return std::to_string(c.year) + two(c.month) + two(c.day) + two(c.hour) + two(c.minute) + two(c.second);
}

// ---- numbers ----

double round2(double v) { return std::round(v * 100.0) / 100.0; }
// Holds for v of 0 or more and a positive step: 41 to a step of 10 is 50 / 10 * 10 = 50, and 50
// stays 50.
i64 round_up(i64 v, i64 step) { return (v + step - 1) / step * step; }

// Plain decimal, shortest round trip, no fraction when whole (1500, 1500.5).
std::string plain_number(double v) {
    char buf[64];
    // Fixed notation rules out an exponent, which to_chars could otherwise choose for a large
    // amount because it is shorter.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    (void)ec;
    return std::string(buf, end);
}

// A JSON string (quotes, backslashes and control characters escaped).
void json_string(std::string& out, std::string_view s) {
    // Appends to out instead of returning a string, so write_all can build one document piece by
    // piece.
    out += '"';
    // Unsigned, so the bytes of 0x80 and above in UTF-8 text compare higher than 0x20 and pass
    // through unchanged. As signed characters they would be negative and end up escaped.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            // The escape is six characters long, so with its terminator it fits the eight bytes.
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// ---- names ----

constexpr std::array<const char*, 36> kShopStems = {
    "Al-Shifa",  "Al-Noor",  "City",      "Madina",   "Fazal",     "Hamza",       "Rehman",   "Sehat",       "Shaheen",
    "Zam Zam",   "Faisal",   "Ittefaq",   "New Life", "Care Well", "Health Plus", "Wellness", "Green Cross", "Medicare",
    "Al-Rehmat", "Al-Karim", "Bismillah", "Nishtar",  "Kausar",    "Jinnah",      "Iqra",     "Rafay",       "Ali",
    "Ahmed",     "Usman",    "Bilal",     "Hassan",   "Anwar",     "Rahat",       "Saeed",    "Pak",         "Afzal"};
constexpr std::array<const char*, 7> kShopKinds = {"Medical Store", "Pharmacy", "Chemist",          "Medicos",
                                                   "Drug Store",    "Clinic",   "Hospital Pharmacy"};
constexpr std::array<const char*, 25> kTowns = {
    "Gulberg",     "Model Town",  "Johar Town", "Iqbal Town", "Township",   "Shadman",     "Samanabad",
    "Garden Town", "Faisal Town", "Wapda Town", "DHA",        "Cantt",      "Anarkali",    "Ichhra",
    "Shahdara",    "Baghbanpura", "Mughalpura", "Sabzazar",   "Green Town", "Kot Lakhpat", "Raiwind",
    "Thokar",      "Bahria Town", "Valencia",   "Harbanspura"};
constexpr std::array<const char*, 20> kCompanyStems = {
    "Zeta",     "Novum", "Helix",  "Aurora", "Medix", "Pharmex", "Biocare", "Sunrise", "Crescent", "Indus",
    "Kohinoor", "Orion", "Vertex", "Nexus",  "Prime", "Apex",    "Atlas",   "Global",  "United",   "Royal"};
// With the 20 stems above, these five kinds give 100 different supplier names before make_parties
// has to add a number.
constexpr std::array<const char*, 5> kCompanyKinds = {"Pharma", "Pharmaceuticals", "Laboratories", "Healthcare",
                                                      "Life Sciences"};
constexpr std::array<const char*, 24> kFirstNames = {"Imran", "Kashif", "Naveed", "Asif",    "Tariq",    "Shahid",
                                                     "Waqas", "Adnan",  "Faisal", "Zeeshan", "Umer",     "Saad",
                                                     "Hamid", "Sajid",  "Rizwan", "Junaid",  "Khalid",   "Nadeem",
                                                     "Arif",  "Babar",  "Irfan",  "Javed",   "Mubashir", "Qasim"};
constexpr std::array<const char*, 16> kLastNames = {"Khan",   "Butt",   "Malik", "Sheikh", "Chaudhry", "Qureshi",
                                                    "Mirza",  "Rana",   "Awan",  "Gill",   "Bhatti",   "Siddiqui",
                                                    "Hashmi", "Abbasi", "Raza",  "Iqbal"};

// One medicine of the catalogue. make_items copies its strength, form and unit as they stand and
// scatters trade prices around price.
struct Generic {
    const char* name;
    const char* strength;
    const char* form;
    const char* unit;
    double price;  // a typical trade price of a pack
};
// Entries are picked evenly, so a medicine listed in two strengths or forms comes up twice as
// often as one listed once.
constexpr std::array<Generic, 60> kGenerics = {{
    {"Paracetamol", "500mg", "Tablet", "Box", 95},
    {"Paracetamol", "120mg/5ml", "Syrup", "Bottle", 70},
    {"Amoxicillin", "500mg", "Capsule", "Box", 240},
    {"Amoxicillin", "250mg/5ml", "Suspension", "Bottle", 110},
    {"Co-Amoxiclav", "625mg", "Tablet", "Box", 520},
    {"Azithromycin", "500mg", "Tablet", "Box", 380},
    {"Azithromycin", "200mg/5ml", "Suspension", "Bottle", 260},
    {"Ciprofloxacin", "500mg", "Tablet", "Box", 310},
    {"Levofloxacin", "500mg", "Tablet", "Box", 450},
    {"Cefixime", "400mg", "Capsule", "Box", 690},
    {"Ceftriaxone", "1g", "Injection", "Vial", 330},
    {"Metformin", "500mg", "Tablet", "Box", 160},
    {"Metformin", "850mg", "Tablet", "Box", 210},
    {"Glimepiride", "2mg", "Tablet", "Box", 280},
    {"Sitagliptin", "50mg", "Tablet", "Box", 1450},
    {"Atorvastatin", "20mg", "Tablet", "Box", 420},
    {"Rosuvastatin", "10mg", "Tablet", "Box", 390},
    {"Amlodipine", "5mg", "Tablet", "Box", 180},
    {"Losartan", "50mg", "Tablet", "Box", 260},
    {"Bisoprolol", "5mg", "Tablet", "Box", 300},
    {"Omeprazole", "20mg", "Capsule", "Box", 190},
    {"Esomeprazole", "40mg", "Capsule", "Box", 410},
    {"Pantoprazole", "40mg", "Tablet", "Box", 350},
    {"Domperidone", "10mg", "Tablet", "Box", 120},
    {"Ondansetron", "8mg", "Tablet", "Box", 330},
    {"Metronidazole", "400mg", "Tablet", "Box", 85},
    {"Ibuprofen", "400mg", "Tablet", "Box", 110},
    {"Ibuprofen", "100mg/5ml", "Suspension", "Bottle", 90},
    {"Diclofenac", "50mg", "Tablet", "Box", 140},
    {"Diclofenac", "75mg/3ml", "Injection", "Ampoule", 45},
    {"Naproxen", "500mg", "Tablet", "Box", 230},
    {"Tramadol", "50mg", "Capsule", "Box", 260},
    {"Cetirizine", "10mg", "Tablet", "Box", 75},
    {"Loratadine", "10mg", "Tablet", "Box", 95},
    {"Fexofenadine", "120mg", "Tablet", "Box", 310},
    {"Montelukast", "10mg", "Tablet", "Box", 540},
    {"Salbutamol", "100mcg", "Inhaler", "Pcs", 290},
    {"Salbutamol", "2mg/5ml", "Syrup", "Bottle", 60},
    {"Prednisolone", "5mg", "Tablet", "Box", 55},
    {"Dexamethasone", "4mg/ml", "Injection", "Ampoule", 30},
    {"Insulin Glargine", "100IU/ml", "Injection", "Vial", 2750},
    {"Cholecalciferol", "200000IU", "Injection", "Ampoule", 160},
    {"Calcium + Vitamin D3", "600mg", "Tablet", "Box", 420},
    {"Ferrous Sulphate", "200mg", "Tablet", "Box", 65},
    {"Folic Acid", "5mg", "Tablet", "Box", 40},
    {"Multivitamin", "120ml", "Syrup", "Bottle", 210},
    {"Oral Rehydration Salts", "20.5g", "Sachet", "Pack", 25},
    {"Zinc Sulphate", "20mg/5ml", "Syrup", "Bottle", 85},
    {"Clopidogrel", "75mg", "Tablet", "Box", 470},
    {"Aspirin", "75mg", "Tablet", "Box", 45},
    {"Furosemide", "40mg", "Tablet", "Box", 50},
    {"Levothyroxine", "50mcg", "Tablet", "Box", 150},
    {"Sertraline", "50mg", "Tablet", "Box", 380},
    {"Escitalopram", "10mg", "Tablet", "Box", 350},
    {"Pregabalin", "75mg", "Capsule", "Box", 520},
    {"Fluconazole", "150mg", "Capsule", "Box", 190},
    {"Clotrimazole", "1%", "Cream", "Tube", 120},
    {"Mupirocin", "2%", "Ointment", "Tube", 260},
    {"Lactulose", "120ml", "Syrup", "Bottle", 330},
    {"Mebeverine", "135mg", "Tablet", "Box", 340},
}};
// A brand joins one head, one middle and one tail, such as Zo + na + x = Zonax. The 25 * 10 * 13 =
// 3250 combinations are fewer than the 20000 items at scale 1, so item names can repeat and the
// SKU tells items apart.
constexpr std::array<const char*, 25> kBrandHeads = {"Zo",   "Ca",  "Ri",   "Ne",   "Pa", "Lo",  "Ve", "Ari", "Mo",
                                                     "Cefi", "Ome", "Glu",  "Ator", "Am", "Le",  "Ci", "Flu", "Dexa",
                                                     "Pro",  "Neu", "Vita", "Cal",  "Fe", "Sal", "Mon"};
constexpr std::array<const char*, 10> kBrandMids = {"na", "ri", "xo", "le", "ta", "vi", "mo", "ro", "ze", "li"};
constexpr std::array<const char*, 13> kBrandTails = {"x",    "l",   "n",   "ne",  "cin",  "dol", "pril",
                                                     "zole", "tec", "vit", "max", "plus", "fort"};
constexpr std::array<const char*, 6> kReturnReasons = {
    "Near expiry stock returned",       "Damaged in transit",   "Wrong item dispatched", "Customer order cancelled",
    "Short expiry refused by pharmacy", "Excess stock returned"};
constexpr std::array<const char*, 4> kPurchaseReturnReasons = {
    "Expired stock debit claim", "Damaged cartons", "Near expiry return to principal", "Recall by manufacturer"};
// Payees of those CPV vouchers that do not go to a supplier.
constexpr std::array<const char*, 7> kExpenseParties = {"Office Rent",          "LESCO Electricity", "Fuel & Transport",
                                                        "Staff Salaries",       "Bank Charges",      "Petty Cash",
                                                        "Warehouse Maintenance"};

// ---- the model in memory ----

struct Customer {
    // Empty text means the customer has no such document. write_all turns an empty licence, ntn or
    // ntc into NULL but gives an empty license_expiry a fixed date.
    std::string code, name, phone, address, town, route, drug_license, license_expiry, ntn, cnic, ntc;
    double credit_limit;
    bool filer, suspicious;
    // salesman and booker are indexes into the generator's lists, one lower than the database ids;
    // store is the database id itself.
    int salesman, booker, store;  // store 1 or 3
    i64 created;
};
// supplier is an index. base and trade get the same value here, and retail is trade plus 15
// percent.
struct Item {
    std::string name, sku, unit, generic, strength;
    int supplier;
    double base, trade, retail;
};
// A quantity of one item in one store that came with one purchase under one expiry date. received
// is what was delivered, remaining what sales and returns leave of it.
struct Batch {
    int item, store, purchase;
    std::string number;
    i64 expiry;  // days
    i64 received = 0, remaining = 0;
    double price;
    // Equal to the batch's index in batches_, because new_batch sets it to the vector's size just
    // before the push.
    i64 seq;     // creation order within the run
    i64 id = 0;  // assigned once all exist
};
// batches stays empty in the plan and grows as new_batch adds stock. id is the purchase's place in
// time order plus one.
struct Purchase {
    int supplier, store;
    i64 t;
    std::string number;
    std::vector<int> batches;
    i64 id = 0;
};
// d1 and d2 are percentages and total is already reduced by both. qty counts charged units only;
// the bonus units come on top.
struct Line {  // as the page sends it
    int item;
    i64 qty, bonus;
    double unit, d1, d2, total;
};
// A line turns into one row per batch it draws on. In those rows qty includes the free units and
// bonus says how many of them are free, while a dummy row copies the line's figures.
struct Row {                   // as stored
    int invoice, item, batch;  // batch -1: none (dummy memo)
    i64 qty, bonus;
    double unit, d1, d2, total;
};
// Its lines are the line_count entries of lines_ that start at first_line. customer, salesman and
// booker are indexes, with a booker of -1 for none.
struct Invoice {
    i64 t;
    int customer, store;
    bool dummy;
    std::string number;
    int first_line, line_count;
    double subtotal, tax, further, advance, discount, net, paid, due;
    std::string method;
    int salesman, booker;
    bool posted, printed;
};
// A future row of aml_audit_vault. Entries are gathered while invoices and vouchers are written
// and are saved at the end.
struct Vault {
    i64 t;
    std::string ref, type, party;
    double amount;
    std::string level;
    double score;
    std::string codes, narrative, op;
    bool ctr, str;
    std::string hash;
};
// A future row of audit_logs. id holds a business key, such as a customer code, SKU or invoice
// number, not a row id.
struct Audit {
    i64 t;
    std::string type, id, action, new_values, by, notes;
};

// Rounds to the nearest whole number and then applies the floor: 60 suppliers at scale 0.01 give
// 0.6, which rounds to 1 and is raised to 3.
i64 scaled(double base, double scale, i64 floor) {
    return std::max<i64>(floor, static_cast<i64>(std::llround(base * scale)));
}

// A date written YYYY-MM-DD, each part all digits.
bool read_ymd(std::string_view text, int& y, int& m, int& d) {
    // Fixed positions make a short form such as 2026-5-14 fail. Only the shape is checked here;
    // pick_period bounds the month and day.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const auto part = [&](std::size_t at, std::size_t n, int& out) {
        const char* end = text.data() + at + n;
        // from_chars would accept a minus sign, so every character has to prove a digit first.
        for (const char* c = text.data() + at; c != end; ++c)
            if (*c < '0' || *c > '9') return false;
        return std::from_chars(text.data() + at, end, out).ptr == end;
    };
    return part(0, 4, y) && part(5, 2, m) && part(8, 2, d);
}

}  // namespace

// Gives the row counts for scale 1, multiplied by scale. The floors keep tiny scales workable: the
// weighted draws need at least one supplier, customer, item and invoice to choose from.
Targets targets_for(double scale) {
    Targets t{};
    t.suppliers = scaled(60, scale, 3);
    t.salesmen = scaled(25, scale, 2);
    t.bookers = scaled(15, scale, 1);
    t.customers = scaled(2000, scale, 2);
    t.items = scaled(20000, scale, 5);
    // At least one batch per item, since add_filler_batches gives stock to items that did not
    // sell.
    t.batches = scaled(200000, scale, t.items);
    t.invoices = scaled(150000, scale, 3);
    // Floored at the invoice count because make_invoice_plan gives each invoice a line before it
    // spreads the rest.
    t.invoice_lines = scaled(1000000, scale, t.invoices);
    t.purchases = scaled(30000, scale, 2);
    t.vouchers = scaled(200000, scale, 5);
    t.sales_returns = scaled(3000, scale, 1);
    t.purchase_returns = scaled(1000, scale, 1);
    return t;
}

namespace {

// Holds the whole history while run() builds it. The steps append to the members and nothing
// clears them, so one object serves one run. It keeps references to the options and the callback,
// and both must outlive it.
class Generator {
public:
    Generator(const Options& o, const std::function<void(std::string_view)>& progress)
        : opt_(o), progress_(progress), rng_(o.seed), tg_(targets_for(o.scale)) {}

    // The data fixes this order. The purchase plan reads the demand left by the invoice plan, the
    // sales need purchases and batch sizes, the fillers need the last sale times, and
    // number_batches must follow the last new batch. Sales returns come before purchase returns,
    // so units that customers bring back can still go on to the supplier.
    Counts run() {
        ::tzset();
        pick_period();
        make_parties();
        make_items();
        make_invoice_plan();
        make_purchase_plan();
        simulate_sales();
        add_filler_batches();
        number_batches();
        make_sales_returns();
        make_purchase_returns();
        make_vouchers();
        write_all();
        return counts_;
    }

private:
    void say(const std::string& s) {
        // An empty callback is allowed and simply silences the reports.
        if (progress_) progress_(s);
    }

    // ---- period: three years of trading ending the day before the end date ----
    void pick_period() {
        int y, m, d;
        // Without an end date the period ends today in the system zone, so the same seed gives
        // different data on another day.
        if (opt_.end_date.empty()) {
            const Moment now = moment_at(static_cast<i64>(std::time(nullptr)));
            y = now.local.year;
            m = now.local.month;
            d = now.local.day;
        } else if (!read_ymd(opt_.end_date, y, m, d) || m < 1 || m > 12 || d < 1 || d > 31) {
            throw std::runtime_error("--end must be a date written YYYY-MM-DD");
        }
        end_day_ = days_from_civil(y, m, d);
        // 1095 days before the end. start_day_ itself is kept for the opening purchases, and sales
        // begin on the day after.
        start_day_ = end_day_ - 3 * 365;
    }

    // An instant on local day `day` at a local time drawn from the profile.
    i64 instant_on(i64 day, const std::array<double, 24>& hours) {
        // Treats the 24 weights as a wheel: each hour's weight is taken off x until the rest fits
        // into the current hour. kSaleHours sums to 117.5, and an x of 1.5 passes hours 0 to 4,
        // which weigh 1.3 together, and lands in hour 5.
        double total = 0;
        for (double h : hours) total += h;
        double x = rng_.unit() * total;
        // The loop stops at 23 even if rounding leaves a little of x after the last weight, so the
        // hour stays valid.
        int hour = 0;
        while (hour < 23 && x >= hours[static_cast<size_t>(hour)]) x -= hours[static_cast<size_t>(hour++)];
        int y, m, d;
        civil_from_days(day, y, m, d);
        return local_instant(y, m, d, hour, static_cast<int>(rng_.below(60)), static_cast<int>(rng_.below(60)));
    }

    // A trading day: trade grows a little over the years; Sundays are quiet.
    i64 trading_day() {
        // Sales fall on start_day_ + 1 to end_day_ - 1, which is 1094 days.
        const i64 span = end_day_ - start_day_ - 1;
        for (;;) {
            const double x = rng_.unit();
            // Thins out the early days: an x near 0 is kept with 0.8 / 1.2, about two times in
            // three, and an x near 1 almost always. Trade thus grows by about half from start to
            // end.
            if (!rng_.chance((0.8 + 0.4 * x) / 1.2)) continue;
            // The x that passed the test also chooses the day, which is what carries the growth
            // into the dates. min keeps the offset within the last day.
            const i64 day = start_day_ + 1 + std::min<i64>(span - 1, static_cast<i64>(x * static_cast<double>(span)));
            // 1970-01-01 was a Thursday, which is 4 when Sunday is 0, hence the added 4.
            const i64 weekday = (day + 4) % 7;  // 0 Sunday
            // A refused Sunday starts again with a new x, leaving Sundays about a quarter of an
            // ordinary day's trade.
            if (weekday == 0 && !rng_.chance(0.25)) continue;
            return day;
        }
    }

    // Relative weights by local hour, which need not add up to 1. The peaks are at 10, 11, 15 and
    // 16 o'clock.
    static constexpr std::array<double, 24> kSaleHours = {0.4, 0.3, 0.2, 0.2, 0.2, 0.4, 1.5, 3, 5, 8, 10,  10,
                                                          9,   8,   9,   10,  10,  9,   8,   6, 4, 3, 1.5, 0.8};
    // Narrower than the sale hours, with little before 7 or after 19. Purchases, vouchers and
    // customer creation use it.
    static constexpr std::array<double, 24> kOfficeHours = {
        0.05, 0.05, 0.05, 0.05, 0.05, 0.1, 0.5, 2, 6, 9, 10, 10, 8, 9, 10, 9, 7, 4, 2, 1, 0.5, 0.3, 0.2, 0.1};

    // ---- suppliers, salesmen, bookers, customers ----
    void make_parties() {
        for (i64 i = 0; i < tg_.suppliers; ++i) {
            // The stem changes with every supplier and the kind with every twentieth, so the first
            // 100 names differ. Index 100 starts over with a number added and becomes Zeta Pharma
            // 2.
            std::string name = std::string(kCompanyStems[static_cast<size_t>(i) % kCompanyStems.size()]) + " " +
                               kCompanyKinds[static_cast<size_t>(i / 20) % kCompanyKinds.size()];
            if (i >= 100) name += " " + std::to_string(i / 100 + 1);
            suppliers_.push_back(name);
        }
        auto person = [&] { return std::string(rng_.pick(kFirstNames)) + " " + rng_.pick(kLastNames); };
        for (i64 i = 0; i < tg_.salesmen; ++i) salesmen_.push_back(person());
        for (i64 i = 0; i < tg_.bookers; ++i) bookers_.push_back(person());

        // Invoices, sales returns and vouchers store a customer's name and no customer id, so two
        // customers must not share a name.
        std::unordered_set<std::string> names;
        for (i64 i = 0; i < tg_.customers; ++i) {
            Customer c;
            c.town = rng_.pick(kTowns);
            std::string name = std::string(rng_.pick(kShopStems)) + " " + rng_.pick(kShopKinds) + " " + c.town;
            // Tries 2 to 4 redraw the plain form. From 5 on the counter is appended, so the search
            // ends even when the plain names of a town are used up.
            for (int k = 2; names.count(name); ++k)
                name = std::string(rng_.pick(kShopStems)) + " " + rng_.pick(kShopKinds) + " " + c.town +
                       (k > 4 ? " " + std::to_string(k) : "");
            names.insert(name);
            c.name = name;
            // Built from the index, so codes do not repeat. Past 9999 the number just grows wider.
            c.code = "26-05-" + pad(i + 1, 4);
            c.phone = "03" + pad(rng_.range(0, 49), 2) + "-" + pad(rng_.range(1000000, 9999998), 7);
            c.address = "Shop " + std::to_string(rng_.range(1, 250)) + ", Main Bazar, " + c.town + ", Lahore";
            c.route = "R-" + pad(rng_.range(1, 12), 2);
            c.credit_limit = static_cast<double>(rng_.range(5, 60) * 10000);
            // About 8 percent have no licence, and write_all passes that fact to the risk
            // assessment of their invoices.
            if (rng_.chance(0.92)) {
                c.drug_license = "DSL-" + pad(rng_.range(10000, 99999), 5) + "-LHR";
                // From 120 days expired to 900 days still to run, measured at the end of the
                // period.
                c.license_expiry = date_text(end_day_ + rng_.range(-120, 900));
            }
            // Filer status decides here whether ntn and ntc exist, and later which tax rates
            // make_invoice_plan applies.
            c.filer = rng_.chance(0.7);
            if (c.filer) c.ntn = pad(rng_.range(1000000, 9999998), 7) + "-" + std::to_string(rng_.range(1, 9));
            c.cnic = "35202-" + pad(rng_.range(1000000, 9999998), 7) + "-" + std::to_string(rng_.range(1, 9));
            c.ntc = c.filer ? "NTC-" + pad(rng_.range(100000, 999998), 6) : "";
            c.suspicious = rng_.chance(0.005);
            c.salesman = static_cast<int>(rng_.below(tg_.salesmen));
            c.booker = static_cast<int>(rng_.below(tg_.bookers));
            // Each invoice takes its customer's store, so a customer draws on the stock of one
            // store only.
            c.store = rng_.chance(0.75) ? 1 : 3;
            c.created = instant_on(start_day_ + rng_.below(120), kOfficeHours);
            customers_.push_back(std::move(c));
        }
        std::vector<double> w = ranks(customers_.size());
        // A weight of 1 / rank^0.7 gives rank 1 a weight of 1 and rank 10 about 0.2, so trade
        // leans towards some customers without shutting out the rest.
        for (double& x : w) x = 1.0 / std::pow(x, 0.7);
        customer_pick_ = std::make_unique<Alias>(w);
        say("parties: " + std::to_string(suppliers_.size()) + " suppliers, " + std::to_string(customers_.size()) +
            " customers");
    }

    // Popularity ranks 1..n in a seeded order, so they do not follow the ids.
    std::vector<double> ranks(size_t n) {
        std::vector<double> r(n);
        std::iota(r.begin(), r.end(), 1.0);
        // A Fisher-Yates shuffle from the back: place i - 1 swaps with one of the places 0 to i -
        // 1. std::shuffle leaves its exact result to the library, so it could give another order
        // elsewhere for the same seed.
        for (size_t i = n; i > 1; --i) std::swap(r[i - 1], r[static_cast<size_t>(rng_.below(static_cast<i64>(i)))]);
        return r;
    }

    static std::string pad(i64 n, int width) {
        // Pads on the left and does not cut: pad(7, 4) is 0007 and pad(12345, 4) stays 12345.
        std::string s = std::to_string(n);
        if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
        return s;
    }

    // ---- items: suppliers of unequal size, mild popularity skew ----
    void make_items() {
        std::vector<double> sw;
        // The weight 1 / sqrt(s + 1) gives the fourth supplier half the share of items that the
        // first one gets, on average.
        for (size_t s = 0; s < suppliers_.size(); ++s) sw.push_back(1.0 / std::sqrt(static_cast<double>(s + 1)));
        Alias supplier_pick(sw);
        std::vector<double> iw = ranks(static_cast<size_t>(tg_.items));
        // A steeper fall than for customers, with rank 10 at about 0.13. Entry i is the weight of
        // item i, so iw must keep the order of items_.
        for (double& x : iw) x = 1.0 / std::pow(x, 0.9);
        for (i64 i = 0; i < tg_.items; ++i) {
            const Generic& g = rng_.pick(kGenerics);
            Item it;
            it.supplier = static_cast<int>(supplier_pick.draw(rng_));
            const std::string brand =
                std::string(rng_.pick(kBrandHeads)) + rng_.pick(kBrandMids) + rng_.pick(kBrandTails);
            it.name = brand + " " + g.strength + " " + g.form;
            // Starts at 100000 and follows the index, which makes it unique.
            it.sku = std::to_string(100000 + i);
            it.unit = g.unit;
            it.generic = g.name;
            it.strength = g.strength;
            // A log-normal spread around the catalogue price: half the items fall below it, and
            // about two thirds lie between 0.70 and 1.42 times it.
            it.trade = round2(g.price * std::exp(rng_.normal() * 0.35));
            if (it.trade < 5) it.trade = 5;
            it.base = it.trade;
            // A trade price of 95 gives a retail price of 109.25.
            it.retail = round2(it.trade * 1.15);
            items_.push_back(std::move(it));
        }
        item_pick_ = std::make_unique<Alias>(iw);
        // The reverse of Item::supplier. A supplier that drew no items keeps an empty list, so
        // users of it test for that before they pick.
        supplier_items_.assign(suppliers_.size(), {});
        for (size_t i = 0; i < items_.size(); ++i)
            supplier_items_[static_cast<size_t>(items_[i].supplier)].push_back(static_cast<int>(i));
        say("items: " + std::to_string(items_.size()));
    }

    // ---- invoices as the pages would send them, in time order ----
    void make_invoice_plan() {
        const i64 n = tg_.invoices;
        std::vector<i64> times;
        times.reserve(static_cast<size_t>(n));
        for (i64 i = 0; i < n; ++i) times.push_back(instant_on(trading_day(), kSaleHours));
        // From here on index order is time order. The stock simulation, the invoice ids and the
        // grouping of rows_ rely on it.
        std::sort(times.begin(), times.end());

        // Lines per invoice: one each, the rest spread by a skewed size.
        std::vector<int> count(static_cast<size_t>(n), 1);
        {
            std::vector<double> w;
            w.reserve(static_cast<size_t>(n));
            // Log-normal weights give a few invoices many more lines than the others.
            for (i64 i = 0; i < n; ++i) w.push_back(std::exp(rng_.normal() * 0.9));
            Alias size_pick(w);
            // Starts at n because each invoice already has its first line, so the counts add up to
            // exactly tg_.invoice_lines.
            for (i64 k = n; k < tg_.invoice_lines; ++k) ++count[size_pick.draw(rng_)];
        }

        std::unordered_set<std::string> numbers;
        invoices_.reserve(static_cast<size_t>(n));
        lines_.reserve(static_cast<size_t>(tg_.invoice_lines));
        for (i64 i = 0; i < n; ++i) {
            Invoice inv{};
            inv.customer = static_cast<int>(customer_pick_->draw(rng_));
            const Customer& c = customers_[static_cast<size_t>(inv.customer)];
            inv.store = c.store;
            inv.salesman = c.salesman;
            // -1 marks a sale without a booker, about one in five, and is stored as NULL.
            inv.booker = rng_.chance(0.8) ? c.booker : -1;
            inv.dummy = rng_.chance(0.004);
            // Not before the previous invoice, which the loop below may have pushed past its drawn
            // time. This keeps the list in time order.
            i64 t = std::max(times[static_cast<size_t>(i)], last_invoice_t_);
            for (;;) {  // the number is the local second: one sale per second and prefix
                inv.number = std::string(inv.dummy ? "DUM-" : "SOB-") + yymmddhhmmss(moment_at(t).local);
                // insert reports false for a number already taken, and the sale then moves on by a
                // second. That also settles the hour which local clocks repeat when daylight
                // saving ends.
                if (numbers.insert(inv.number).second) break;
                ++t;
            }
            inv.t = t;
            last_invoice_t_ = t;
            inv.first_line = static_cast<int>(lines_.size());
            inv.line_count = count[static_cast<size_t>(i)];
            double subtotal = 0;
            for (int k = 0; k < inv.line_count; ++k) {
                Line l{};
                l.item = static_cast<int>(item_pick_->draw(rng_));
                const double r = rng_.unit();
                // Six lines in ten are small, three medium and one bulk.
                l.qty = r < 0.6 ? rng_.range(1, 10) : r < 0.9 ? rng_.range(11, 50) : rng_.range(51, 200);
                // One free unit for ten charged, rounded down: 25 units bring 2. Only about 15
                // percent of the lines with ten or more units get any.
                l.bonus = (l.qty >= 10 && rng_.chance(0.15)) ? l.qty / 10 : 0;
                l.unit = items_[static_cast<size_t>(l.item)].trade;
                l.d1 = rng_.chance(0.3) ? static_cast<double>(rng_.range(2, 10)) : 0.0;
                l.d2 = rng_.chance(0.1) ? static_cast<double>(rng_.range(1, 5)) : 0.0;
                // The second discount applies to what the first leaves: 10 units at 100 with 10
                // and 5 percent give 1000 * 0.9 * 0.95 = 855.
                l.total = round2(static_cast<double>(l.qty) * l.unit * (1 - l.d1 / 100) * (1 - l.d2 / 100));
                subtotal += l.total;
                lines_.push_back(l);
                // Free units leave the shelf too, so they count as demand. A dummy memo takes no
                // stock and adds nothing.
                if (!inv.dummy) demand_[key(l.item, inv.store)] += l.qty + l.bonus;
            }
            inv.subtotal = subtotal;
            inv.tax = 0.0;  // medicines carry no sales tax here; withholding taxes do
            // write_all works out the same two rates again for the rate columns, so a change here
            // has to be made there as well.
            const double further_rate = c.filer ? 0.0 : 3.0;
            const double advance_rate = c.filer ? 0.5 : 1.0;
            inv.further = round2(subtotal * further_rate / 100);
            inv.advance = round2(subtotal * advance_rate / 100);
            inv.discount = rng_.chance(0.2) ? round2(subtotal * static_cast<double>(rng_.range(1, 3)) / 100) : 0.0;
            // A subtotal of 1000 without discount comes to 1000 + 30 + 10 = 1040 for a non-filer
            // and to 1005 for a filer.
            double net = subtotal + inv.tax;
            net += inv.further;
            net += inv.advance;
            net -= inv.discount;
            inv.net = net > 0 ? net : 0.0;
            inv.method = rng_.chance(0.55) ? "CASH" : "CREDIT";
            // Cash is settled in full at once. Of the credit sales three in ten pay 10 to 90
            // percent, and the others pay nothing yet.
            if (inv.method == "CASH") inv.paid = inv.net;
            else inv.paid = rng_.chance(0.3) ? round2(inv.net * rng_.uniform(0.1, 0.9)) : 0.0;
            const double due = inv.net - inv.paid;
            inv.due = due > 0 ? due : 0.0;
            // An invoice more than seven days older than the end is posted without a draw, because
            // || stops there. Of the newer ones about 60 percent are.
            inv.posted = (end_day_ * kDay - inv.t > 7 * kDay) || rng_.chance(0.6);
            inv.printed = rng_.chance(0.93);
            invoices_.push_back(std::move(inv));
        }
        say("invoices planned: " + std::to_string(invoices_.size()) + " with " + std::to_string(lines_.size()) +
            " lines");
    }

    // Packs item and store into one number: item 7 gives 14 in store 1 and 15 in store 3. Supplier
    // segments are numbered the same way, with the supplier's index in place of the item's.
    size_t key(int item, int store) const { return static_cast<size_t>(item) * 2 + (store == 3 ? 1 : 0); }

    // ---- purchases: one schedule per supplier and store, sized by demand ----
    void make_purchase_plan() {
        const size_t segs = suppliers_.size() * 2;
        std::vector<double> seg_demand(segs, 0.0);
        // count is asked first because reading a missing key with [] would add it to demand_, and
        // the loops further down would then size batches for items without sales.
        for (size_t i = 0; i < items_.size(); ++i)
            for (int s : {1, 3})
                seg_demand[static_cast<size_t>(items_[i].supplier) * 2 + (s == 3)] += static_cast<double>(
                    demand_.count(key(static_cast<int>(i), s)) ? demand_[key(static_cast<int>(i), s)] : 0);
        // Every supplier opens in store 1; every segment that sells opens too.
        std::vector<i64> n(segs, 0);
        // Store 1 segments open even without demand, which gives add_filler_batches a purchase for
        // items that did not sell. Store 3 segments open only if they sell.
        for (size_t g = 0; g < segs; ++g) n[g] = (g % 2 == 0 || seg_demand[g] > 0) ? 1 : 0;
        const i64 fixed = std::accumulate(n.begin(), n.end(), i64{0});
        // If the opening purchases alone exceed the target, nothing is left to share out and the
        // total stays above it.
        const i64 rest = std::max<i64>(0, tg_.purchases - fixed);
        const double total = std::accumulate(seg_demand.begin(), seg_demand.end(), 0.0);
        if (total > 0 && rest > 0) {
            std::vector<std::pair<double, size_t>> rem;
            i64 given = 0;
            for (size_t g = 0; g < segs; ++g) {
                // Shares by largest remainder: each is cut to a whole number, and the purchases
                // left over go to the largest fractions. With 10 to give and shares of 3.7, 3.3
                // and 3.0, the whole parts make 9 and the first segment gets the tenth.
                const double exact = static_cast<double>(rest) * seg_demand[g] / total;
                const i64 whole = static_cast<i64>(exact);
                n[g] += whole;
                given += whole;
                rem.push_back({exact - static_cast<double>(whole), g});
            }
            // Equal fractions go by segment number, so the outcome does not hang on how the
            // library sorts ties.
            std::sort(rem.begin(), rem.end(), [](auto& a, auto& b) {
                return a.first > b.first || (a.first == b.first && a.second < b.second);
            });
            // The modulo keeps the index inside rem even if rounding leaves more purchases over
            // than there are segments.
            for (i64 k = 0; k < rest - given; ++k) ++n[rem[static_cast<size_t>(k) % rem.size()].second];
        }
        std::vector<Purchase> all;
        for (size_t g = 0; g < segs; ++g) {
            for (i64 k = 0; k < n[g]; ++k) {
                Purchase p;
                p.supplier = static_cast<int>(g / 2);
                p.store = g % 2 ? 3 : 1;
                // The first purchase of a segment falls on start_day_, the day before sales can
                // begin, so its stock can serve the earliest sale. The others spread evenly over
                // the trading days.
                const i64 day = k == 0 ? start_day_ : start_day_ + 1 + rng_.below(end_day_ - start_day_ - 1);
                p.t = instant_on(day, kOfficeHours);
                all.push_back(std::move(p));
            }
        }
        // The position in this list becomes the purchase id and later orders the batches, so the
        // sort has to come before both.
        std::sort(all.begin(), all.end(), [](const Purchase& a, const Purchase& b) { return a.t < b.t; });
        std::unordered_set<i64> seconds;
        i64 last = 0;
        for (auto& p : all) {
            // "PO-" and the UTC second: one purchase per second
            i64 t = std::max(p.t, last);
            while (!seconds.insert(t).second) ++t;
            // The next purchase starts from this time at the earliest, so moving one to a free
            // second does not upset the order.
            p.t = last = t;
            p.number = "PO-" + yyyymmddhhmmss(moment_at(t).utcc);
        }
        purchases_ = std::move(all);
        seg_purchases_.assign(segs, {});
        for (size_t i = 0; i < purchases_.size(); ++i) {
            purchases_[i].id = static_cast<i64>(i) + 1;
            // Filled in time order, so each segment's list is sorted by time, which the binary
            // search in restock requires.
            seg_purchases_[static_cast<size_t>(purchases_[i].supplier) * 2 + (purchases_[i].store == 3)].push_back(
                static_cast<int>(i));
        }

        // How many batches each (item, store) should end up with: grows with
        // its demand, calibrated so the whole comes near the target (fillers
        // make up the rest).
        double sum = 0;
        // The power of 0.7 lets batch counts grow more slowly than demand, so strong sellers get
        // larger batches as well as more of them.
        for (auto& [k, d] : demand_) sum += std::pow(static_cast<double>(d), 0.7);
        // Aims at 92 percent of the target and leaves the rest to add_filler_batches.
        const double want = static_cast<double>(tg_.batches) * 0.92;
        const double c = sum > 0 ? want / sum : 0;
        for (auto& [k, d] : demand_) {
            // With a demand of 1000 and c of 0.1, 1000^0.7 is about 126, which makes 12.6 batches
            // of 79 units. The lower bounds are one batch per key and ten units per batch.
            const double nb = std::max(1.0, c * std::pow(static_cast<double>(d), 0.7));
            per_batch_[k] = std::max<i64>(10, static_cast<i64>(static_cast<double>(d) / nb));
        }
        say("purchases planned: " + std::to_string(purchases_.size()));
    }

    // Appends a batch to batches_ and to its purchase, and returns its index. The push may move
    // the whole vector, so no reference into batches_ can be kept across a call.
    int new_batch(int item, int store, int purchase, i64 qty, i64 min_expiry) {
        const Purchase& p = purchases_[static_cast<size_t>(purchase)];
        const Moment pm = moment_at(p.t);
        Batch b;
        b.item = item;
        b.store = store;
        b.purchase = purchase;
        static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        b.number = std::string(1, kLetters[rng_.below(24)]) + kLetters[rng_.below(24)] + two(pm.local.year % 100) +
                   pad(rng_.range(0, 9999), 4);
        // Lasts 540 to 1095 days from arrival, or until min_expiry if that is later. restock
        // passes a day beyond the sale, and the fillers pass 0 for no minimum.
        b.expiry = std::max(local_days(pm) + rng_.range(540, 1095), min_expiry);
        b.received = b.remaining = qty;
        // Stock is bought at 72 to 85 percent of the trade price at which it is sold.
        b.price = round2(items_[static_cast<size_t>(item)].trade * rng_.uniform(0.72, 0.85));
        b.seq = static_cast<i64>(batches_.size());
        batches_.push_back(std::move(b));
        purchases_[static_cast<size_t>(purchase)].batches.push_back(static_cast<int>(batches_.size() - 1));
        return static_cast<int>(batches_.size() - 1);
    }

    // Order of batches by (purchase, creation): the order their ids follow.
    bool before(int a, int b) const {
        // The earliest expiry goes first, then the earlier purchase, then the batch created first.
        // seq is unique, so two batches do not tie and the sort in simulate_sales has a single
        // outcome.
        const Batch& x = batches_[static_cast<size_t>(a)];
        const Batch& y = batches_[static_cast<size_t>(b)];
        if (x.expiry != y.expiry) return x.expiry < y.expiry;
        if (x.purchase != y.purchase) return x.purchase < y.purchase;
        return x.seq < y.seq;
    }

    // Brings stock of an item into a store through the supplier's latest
    // purchase before `t`.
    void restock(int item, int store, i64 t, i64 today, i64 shortfall) {
        const size_t k = key(item, store);
        const auto& list =
            seg_purchases_[static_cast<size_t>(items_[static_cast<size_t>(item)].supplier) * 2 + (store == 3)];
        // latest purchase strictly before t (the opening purchase is on the first day)
        auto it = std::partition_point(list.begin(), list.end(),
                                       [&](int p) { return purchases_[static_cast<size_t>(p)].t < t; });
        // *(it - 1) is the newest purchase older than the sale; the first one serves if none is
        // older. The list has an entry because a segment with demand got at least one purchase.
        const int p = it == list.begin() ? list.front() : *(it - 1);
        // Varies the planned size, then raises it to the shortfall and to a full ten. A plan of 79
        // times 1.1 is 86, so with 40 units short the delivery is 90.
        i64 qty = static_cast<i64>(static_cast<double>(per_batch_[k]) * rng_.uniform(0.7, 1.4));
        qty = round_up(std::max(qty, shortfall), 10);
        // The same purchase may already carry this item: it then simply held more.
        for (int b : purchases_[static_cast<size_t>(p)].batches) {
            Batch& x = batches_[static_cast<size_t>(b)];
            // An expired batch is passed over, since the sale could not draw on it.
            if (x.item == item && x.expiry >= today) {
                // Both figures grow together, so their difference still shows what has been taken
                // from the batch.
                x.received += qty;
                x.remaining += qty;
                auto& live = live_[k];
                // simulate_sales drops a batch from the list once it is empty. A refilled one has
                // to be listed again, but not twice, or its stock would count double.
                if (std::find(live.begin(), live.end(), b) == live.end()) live.push_back(b);
                return;
            }
        }
        // At least 180 days from the sale's day, so the new batch can also serve later sales.
        const int b = new_batch(item, store, p, qty, today + 180);
        live_[k].push_back(b);
    }

    // ---- the sales, in time order, taking stock earliest expiry first ----
    void simulate_sales() {
        // Allows 15 percent more rows than lines, for lines split over several batches. Beyond
        // that the vector grows by itself.
        rows_.reserve(lines_.size() * 115 / 100);
        for (size_t i = 0; i < invoices_.size(); ++i) {
            Invoice& inv = invoices_[i];
            const Moment m = moment_at(inv.t);
            const i64 today = local_days(m);
            for (int k = 0; k < inv.line_count; ++k) {
                const Line& l = lines_[static_cast<size_t>(inv.first_line + k)];
                // A dummy memo touches no stock: its lines become one row each, with -1 for the
                // batch.
                if (inv.dummy) {
                    rows_.push_back({static_cast<int>(i), l.item, -1, l.qty, l.bonus, l.unit, l.d1, l.d2, l.total});
                    continue;
                }
                const size_t key_ = key(l.item, inv.store);
                // The reference stays good through restock, because unordered_map does not move
                // its elements when it grows.
                auto& live = live_[key_];
                const i64 need = l.qty + l.bonus;
                // Expired batches stay in the list but do not count as available. What is left in
                // them can go back to the supplier in make_purchase_returns.
                i64 avail = 0;
                for (int b : live)
                    if (batches_[static_cast<size_t>(b)].expiry >= today)
                        avail += batches_[static_cast<size_t>(b)].remaining;
                // Passing the missing amount makes one call enough, as the delivery covers at
                // least that much.
                if (avail < need) restock(l.item, inv.store, inv.t, today, need - avail);
                // Allocations, earliest expiry first among unexpired batches.
                std::vector<int> usable;
                // Gathered after restock, which may have added a batch or refilled one.
                for (int b : live)
                    if (batches_[static_cast<size_t>(b)].expiry >= today &&
                        batches_[static_cast<size_t>(b)].remaining > 0)
                        usable.push_back(b);
                std::sort(usable.begin(), usable.end(), [&](int a, int b) { return before(a, b); });
                i64 left = need;
                i64 bonus_left = l.bonus;
                const size_t first_row = rows_.size();
                for (int b : usable) {
                    if (left == 0) break;
                    Batch& x = batches_[static_cast<size_t>(b)];
                    const i64 take = std::min(left, x.remaining);
                    x.remaining -= take;
                    left -= take;
                    // Free units are booked against the first batches drawn. For 20 charged and 2
                    // free units from batches holding 5 and 40, the first row takes 5 with 2 free
                    // and the second takes 17 with none.
                    const i64 free_units = std::min(bonus_left, take);
                    bonus_left -= free_units;
                    Row r{static_cast<int>(i),
                          l.item,
                          b,
                          take,
                          free_units,  // the free units of this batch, as the sale stores them
                          l.unit,
                          l.d1,
                          l.d2,
                          0.0};
                    // the line total shared by the units charged from this batch
                    r.total = static_cast<double>(take - free_units);
                    rows_.push_back(r);
                }
                // Charged shares -> money; the last row takes what rounding left.
                double given = 0;
                // Up to here total holds charged units, 3 and 17 in that case. A line total of
                // 2000 gives the first row 2000 * 3 / 20 = 300 and the last one the remaining
                // 1700, so the rows add up to the line total despite rounding.
                for (size_t r = first_row; r < rows_.size(); ++r) {
                    if (r + 1 == rows_.size()) {
                        rows_[r].total = round2(l.total - given);
                    } else {
                        rows_[r].total = round2(l.total * rows_[r].total / static_cast<double>(l.qty));
                        given += rows_[r].total;
                    }
                }
                // drop exhausted batches from the live list
                live.erase(std::remove_if(live.begin(), live.end(),
                                          [&](int b) { return batches_[static_cast<size_t>(b)].remaining == 0; }),
                           live.end());
                // Invoices come in time order, so this ends up as the last sale of the item in the
                // store, which the fillers check.
                last_sale_[key_] = inv.t;
            }
        }
        say("sales simulated: " + std::to_string(rows_.size()) + " stored rows, " + std::to_string(batches_.size()) +
            " batches drawn");
    }

    // Batches never sold from (slow movers, fresh arrivals): every item gets
    // at least one, empty purchases get theirs, and the total reaches the target.
    void add_filler_batches() {
        // Marks the items that own a batch. place keeps it current, so the loops below need not
        // search batches_ again.
        std::vector<bool> has(items_.size(), false);
        for (const Batch& b : batches_) has[static_cast<size_t>(b.item)] = true;
        auto place = [&](int item, int purchase) {
            const Purchase& p = purchases_[static_cast<size_t>(purchase)];
            const size_t k = key(item, p.store);
            // Stock that arrived before a later sale would have been open to that sale, so leaving
            // it untouched would contradict the drawing order. Only a purchase after the last
            // sale, or an item without sales in this store, is accepted.
            auto ls = last_sale_.find(k);
            if (ls != last_sale_.end() && ls->second >= p.t) return false;  // the sales would have drawn on it
            const i64 qty = round_up(rng_.range(20, 600), 10);
            // The batch is not added to live_, because the sales are over by now.
            new_batch(item, p.store, purchase, qty, 0);
            has[static_cast<size_t>(item)] = true;
            return true;
        };
        // empty purchases first
        for (size_t p = 0; p < purchases_.size(); ++p) {
            if (!purchases_[p].batches.empty()) continue;
            // The 30 tries bound the search. If each pick is refused, or the supplier has no
            // items, the purchase stays without batches at this step.
            const auto& list = supplier_items_[static_cast<size_t>(purchases_[p].supplier)];
            for (int tries = 0; tries < 30 && !list.empty(); ++tries)
                if (place(rng_.pick(list), static_cast<int>(p))) break;
        }
        // items without any batch
        for (size_t i = 0; i < items_.size(); ++i) {
            if (has[i]) continue;
            // The supplier's store 1 segment has an opening purchase in every case. An item
            // without a batch has no recorded sale either, so place accepts the first try.
            const auto& list = seg_purchases_[static_cast<size_t>(items_[i].supplier) * 2];
            for (int tries = 0; tries < 30 && !list.empty() && !has[i]; ++tries)
                place(static_cast<int>(i), rng_.pick(list));
        }
        // up to the target
        for (i64 guard = 0; static_cast<i64>(batches_.size()) < tg_.batches && guard < tg_.batches * 20; ++guard) {
            // Picks may be refused, so the loop stops after 20 tries per wanted batch, and the
            // total can then stay below the target.
            const int p = static_cast<int>(rng_.below(static_cast<i64>(purchases_.size())));
            const auto& list = supplier_items_[static_cast<size_t>(purchases_[static_cast<size_t>(p)].supplier)];
            if (!list.empty()) place(rng_.pick(list), p);
        }
    }

    // batches_ keeps its creation order while the ids follow the purchase and then creation.
    // Purchases are in time order, so the ids rise as the stock arrived, which is also the order
    // in which write_all inserts them.
    void number_batches() {
        std::vector<int> order(batches_.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const Batch& x = batches_[static_cast<size_t>(a)];
            const Batch& y = batches_[static_cast<size_t>(b)];
            return x.purchase != y.purchase ? x.purchase < y.purchase : x.seq < y.seq;
        });
        // Only the id changes. Batches stay where they are, because rows and purchases refer to
        // them by index.
        for (size_t i = 0; i < order.size(); ++i) batches_[static_cast<size_t>(order[i])].id = static_cast<i64>(i) + 1;
        batch_order_ = std::move(order);
        say("batches: " + std::to_string(batches_.size()));
    }

    // ---- sales returns: a few units of an invoice's rows back to their batches ----
    struct ReturnRow {
        // batch is an index into batches_, from which write_all takes the id.
        int item, batch;
        i64 qty;
        // The sale price of the row for a sales return, the purchase price of the batch for a
        // purchase return.
        double unit;
    };
    // Customer, salesman and store are left out; write_all reads them from the invoice.
    struct SalesReturn {
        i64 t;
        int invoice;
        std::string number, reason;
        std::vector<ReturnRow> rows;
        double total;
    };
    // One return covers one supplier and one store, so further batches may join only if they match
    // both.
    struct PurchaseReturn {
        i64 t;
        int supplier, store;
        std::string number, reason;
        std::vector<ReturnRow> rows;
        double total;
    };

    void make_sales_returns() {
        // rows of each invoice
        std::vector<int> first(invoices_.size() + 1, 0);
        // Counts each invoice's rows one place to the right, and the running sum then makes
        // first[i] the start and first[i + 1] the end of invoice i. Counts of 2, 0 and 3 give 0,
        // 2, 2, 5. This needs rows_ to be in invoice order.
        for (const Row& r : rows_) ++first[static_cast<size_t>(r.invoice) + 1];
        for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
        std::vector<SalesReturn> out;
        std::unordered_set<i64> seconds;
        // A refused pick uses up guard but not n, so a small data set may end with fewer returns
        // than the target.
        for (i64 n = 0, guard = 0; n < tg_.sales_returns && guard < tg_.sales_returns * 50; ++guard) {
            const int inv = static_cast<int>(rng_.below(static_cast<i64>(invoices_.size())));
            const Invoice& iv = invoices_[static_cast<size_t>(inv)];
            // Dummy rows carry batch -1, so there is no batch to which their units could go back.
            if (iv.dummy || first[static_cast<size_t>(inv) + 1] == first[static_cast<size_t>(inv)]) continue;
            const i64 t0 = iv.t + rng_.range(1, 30) * kDay + rng_.range(0, 8 * 3600);
            // Leaves out returns that would fall on the last trading day or later, counted in UTC.
            if (t0 >= end_day_ * kDay - kDay) continue;
            SalesReturn sr;
            sr.invoice = inv;
            sr.reason = rng_.pick(kReturnReasons);
            const int nrows = first[static_cast<size_t>(inv) + 1] - first[static_cast<size_t>(inv)];
            const int want = static_cast<int>(std::min<i64>(nrows, rng_.range(1, 3)));
            std::unordered_set<int> used;
            sr.total = 0;
            for (int k = 0; k < want; ++k) {
                const int ri = first[static_cast<size_t>(inv)] + static_cast<int>(rng_.below(nrows));
                // A row drawn a second time is skipped, so a return can have fewer rows than
                // wanted. The first draw goes through, so it has at least one.
                if (!used.insert(ri).second) continue;
                const Row& r = rows_[static_cast<size_t>(ri)];
                const i64 q = rng_.range(1, std::max<i64>(1, r.qty - r.bonus));
                sr.rows.push_back({r.item, r.batch, q, r.unit});
                sr.total += static_cast<double>(q) * r.unit;
                // The sales are already simulated, so these units reach only the closing stock and
                // the purchase returns.
                batches_[static_cast<size_t>(r.batch)].remaining += q;
            }
            // The number is made from the UTC second, so two sales returns must not share one.
            i64 t = t0;
            while (!seconds.insert(t).second) ++t;
            sr.t = t;
            sr.number = "SR-" + yyyymmddhhmmss(moment_at(t).utcc);
            out.push_back(std::move(sr));
            ++n;
        }
        // Invoices were picked at random. Sorting lets the ids, which come from the position,
        // follow time.
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.t < b.t; });
        sales_returns_ = std::move(out);
    }

    // ---- purchase returns: near-expiry and expired leftovers back to the principal ----
    void make_purchase_returns() {
        // Takes batches with stock that expire less than 120 days after the end, expired ones
        // included. The list is built once, so a batch emptied by an earlier return has to be
        // tested again when it is drawn.
        std::vector<int> candidates;
        for (size_t b = 0; b < batches_.size(); ++b)
            if (batches_[b].remaining > 0 && batches_[b].expiry < end_day_ + 120)
                candidates.push_back(static_cast<int>(b));
        // A small data set may have no batch near its expiry. Any batch with stock then serves.
        if (candidates.empty())
            for (size_t b = 0; b < batches_.size(); ++b)
                if (batches_[b].remaining > 0) candidates.push_back(static_cast<int>(b));
        std::unordered_set<i64> seconds;
        std::vector<PurchaseReturn> out;
        for (i64 n = 0, guard = 0; n < tg_.purchase_returns && !candidates.empty() && guard < tg_.purchase_returns * 20;
             ++guard) {
            const int b0 = rng_.pick(candidates);
            const Batch& x = batches_[static_cast<size_t>(b0)];
            if (x.remaining <= 0) continue;
            PurchaseReturn pr;
            pr.supplier = items_[static_cast<size_t>(x.item)].supplier;
            pr.store = x.store;
            pr.reason = rng_.pick(kPurchaseReturnReasons);
            const i64 arrived = purchases_[static_cast<size_t>(x.purchase)].t;
            // Aims for 45 days before expiry, at an hour from 9 to 17 UTC, but at least 30 days
            // after arrival. The next line pulls the time back inside the period, and the one
            // after it has the last word: at least an hour after the goods arrived.
            i64 t = std::max(arrived + 30 * kDay, (x.expiry - 45) * kDay + rng_.range(9, 17) * 3600);
            t = std::min(t, end_day_ * kDay - kDay - rng_.range(0, 30) * kDay);
            t = std::max(t, arrived + 3600);
            pr.total = 0;
            // up to three batches of the same supplier and store
            std::vector<int> pick{b0};
            for (int k = 0; k < 2; ++k) {
                const int o = rng_.pick(candidates);
                const Batch& y = batches_[static_cast<size_t>(o)];
                if (o != b0 && y.remaining > 0 && y.store == pr.store &&
                    items_[static_cast<size_t>(y.item)].supplier == pr.supplier &&
                    purchases_[static_cast<size_t>(y.purchase)].t < t)
                    pick.push_back(o);
            }
            for (int b : pick) {
                Batch& y = batches_[static_cast<size_t>(b)];
                const i64 q = rng_.chance(0.6) ? y.remaining : rng_.range(1, y.remaining);
                y.remaining -= q;
                pr.rows.push_back({y.item, b, q, y.price});
                pr.total += static_cast<double>(q) * y.price;
            }
            while (!seconds.insert(t).second) ++t;
            pr.t = t;
            pr.number = "PR-" + yyyymmddhhmmss(moment_at(t).utcc);
            out.push_back(std::move(pr));
            ++n;
        }
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.t < b.t; });
        purchase_returns_ = std::move(out);
    }

    // ---- vouchers: recoveries, payments to principals, expenses, journals ----
    struct Voucher {
        i64 t;
        std::string number, type, party, description;
        double amount;
        bool posted;
        // Computed once in make_vouchers from the final number and time; write_all only stores it,
        // as it does the hash.
        security::AmlRiskAssessment aml;
        std::string hash;
    };

    void make_vouchers() {
        std::vector<i64> times;
        for (i64 i = 0; i < tg_.vouchers; ++i) times.push_back(instant_on(trading_day(), kOfficeHours));
        std::sort(times.begin(), times.end());
        std::unordered_set<std::string> numbers;
        vouchers_.reserve(times.size());
        for (i64 t0 : times) {
            Voucher v;
            const double r = rng_.unit();
            // Of 100 vouchers about 40 are CRV, 15 BRV, 15 CPV, 20 BPV and 10 JV.
            v.type = r < 0.40 ? "CRV" : r < 0.55 ? "BRV" : r < 0.70 ? "CPV" : r < 0.90 ? "BPV" : "JV";
            if (v.type == "CRV" || v.type == "BRV") {
                v.party = customers_[customer_pick_->draw(rng_)].name;
                // Log-normal with its middle at exp(9.8), about 18000. The supplier payments below
                // centre near 220000, and the expenses near 8100.
                v.amount = round2(std::exp(rng_.normal() * 1.0 + 9.8));
                v.description = "Recovery against outstanding invoices";
            } else if (v.type == "BPV" || (v.type == "CPV" && rng_.chance(0.4))) {
                // Takes every BPV and about 40 percent of the CPV. The draw is made for CPV alone,
                // and one that fails it falls through to the expense payees.
                v.party = rng_.pick(suppliers_);
                v.amount = round2(std::exp(rng_.normal() * 0.8 + 12.3));
                v.description = "Payment to principal against purchase orders";
            } else if (v.type == "CPV") {
                v.party = rng_.pick(kExpenseParties);
                v.amount = round2(std::exp(rng_.normal() * 0.9 + 9.0));
                v.description = "Paid: " + v.party;
            } else {
                v.party = rng_.chance(0.5) ? customers_[customer_pick_->draw(rng_)].name : rng_.pick(suppliers_);
                v.amount = round2(std::exp(rng_.normal() * 1.0 + 9.0));
                v.description = "Adjustment entry";
            }
            i64 t = t0;
            for (;;) {
                v.number = v.type + "-" + yyyymmddhhmmss(moment_at(t).local);
                // The type is part of the number, so vouchers of two types may share a second. The
                // shift is not handed on to the next voucher, so neighbouring times can step back
                // slightly.
                if (numbers.insert(v.number).second) break;
                ++t;
            }
            v.t = t;
            // Vouchers more than 14 days older than the end are nearly all posted, 995 in 1000; of
            // the newer ones 70 percent are.
            v.posted = (end_day_ * kDay - t > 14 * kDay) ? rng_.chance(0.995) : rng_.chance(0.7);
            const Moment m = moment_at(t);
            // Of the five types only CRV and CPV contain a C, so BRV, BPV and JV are assessed as
            // BANK.
            const bool cash = v.type.find('C') != std::string::npos;
            // The two zeros stand where write_all passes the number and sum of a customer's
            // invoices in the past 24 hours; vouchers are judged without such a history.
            v.aml = security::assess_aml_risk("VOUCHER", v.party, v.amount, cash ? "CASH" : "BANK",
                                              static_cast<std::uint32_t>(m.local.hour), true, 0, 0.0);
            // Has to follow the loop that settles the number and time, since both go into the
            // hash.
            v.hash = security::vault_integrity_hash(v.number, v.party, v.amount, rfc3339_utc(m), "ADMIN");
            vouchers_.push_back(std::move(v));
        }
        say("vouchers: " + std::to_string(vouchers_.size()));
    }

    // ---- writing ----
    void write_all();

    const Options& opt_;
    const std::function<void(std::string_view)>& progress_;
    Rng rng_;
    Targets tg_;
    Counts counts_;
    // Days since 1970-01-01; multiplied by kDay they give midnight UTC of that date.
    i64 start_day_ = 0, end_day_ = 0;
    std::vector<std::string> suppliers_, salesmen_, bookers_;
    std::vector<Customer> customers_;
    std::vector<Item> items_;
    std::vector<std::vector<int>> supplier_items_;
    // Set at the end of make_parties and make_items. They are null before that, so no step that
    // draws from them may run earlier.
    std::unique_ptr<Alias> customer_pick_, item_pick_;
    std::vector<Invoice> invoices_;
    std::vector<Line> lines_;
    // Grouped by invoice in invoice order, which make_sales_returns and write_all both rely on.
    std::vector<Row> rows_;
    i64 last_invoice_t_ = 0;
    // All three are indexed by key(item, store): units to be sold, units per delivery, and the
    // time of the last sale.
    std::unordered_map<size_t, i64> demand_, per_batch_, last_sale_;
    // Batches the sales may still draw on, by the same key. Empty ones are removed, expired ones
    // are only passed over.
    std::unordered_map<size_t, std::vector<int>> live_;
    std::vector<Purchase> purchases_;
    // Purchase indexes by supplier and store, oldest first.
    std::vector<std::vector<int>> seg_purchases_;
    std::vector<Batch> batches_;
    std::vector<int> batch_order_;
    std::vector<SalesReturn> sales_returns_;
    std::vector<PurchaseReturn> purchase_returns_;
    std::vector<Voucher> vouchers_;
};

// Binds and runs one prepared insert per call.
class Insert {
public:
    // Prepares the statement once, so each call only binds and runs it. The database must outlive
    // this object.
    Insert(db::Database& db, std::string_view sql) : st_(db.prepare(sql)) {}
    template <class... A>
    void operator()(const A&... args) {
        // SQLite refuses new bindings on a statement that has run and has not been reset.
        st_.reset();
        // The comma fold below runs from left to right, so the first argument becomes ?1, the
        // second ?2 and so on. Callers must keep the order of the placeholders.
        int i = 0;
        (bind(++i, args), ...);
        st_.run();
    }

private:
    void bind(int i, i64 v) { st_.bind(i, v); }
    void bind(int i, int v) { st_.bind(i, static_cast<i64>(v)); }
    void bind(int i, double v) { st_.bind(i, v); }
    void bind(int i, const std::string& v) { st_.bind(i, v); }
    void bind(int i, const char* v) { st_.bind(i, std::string_view(v)); }
    void bind(int i, std::nullptr_t) { st_.bind(i, nullptr); }
    // An empty optional is stored as NULL; a filled one goes to the overload for its value.
    template <class T>
    void bind(int i, const std::optional<T>& v) {
        if (v) bind(i, *v);
        else st_.bind(i, nullptr);
    }
    db::Statement st_;
};

// Stores missing text as NULL instead of an empty string.
std::optional<std::string> opt_text(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

// Writes parents before the rows that refer to them: suppliers before items, purchases and batches
// before invoice rows. Ids are the index plus one, or Batch::id, and the references are computed
// the same way, so a change to one side needs the other.
void Generator::write_all() {
    if (auto err = db::init_database_at(opt_.out)) throw std::runtime_error(*err);
    db::Database db = db::open_database_at(opt_.out);
    // A throw-away build: no journal to speak of, the pages' WAL mode is set back at the end.
    db.exec("PRAGMA journal_mode = MEMORY");
    // Set before BEGIN, because SQLite does not change this or the journal mode inside a
    // transaction. Without syncing, a power cut can spoil the file, which can then be generated
    // anew.
    db.exec("PRAGMA synchronous = OFF");
    // A negative size is in KiB, so this allows 256 MiB of page cache.
    db.exec("PRAGMA cache_size = -262144");
    db.exec("PRAGMA temp_store = MEMORY");
    // One transaction covers all the rows. Without it each insert would commit on its own, which
    // is far slower.
    db.exec("BEGIN IMMEDIATE");

    // Filled while other rows are written and saved last, since invoices and vouchers have to be
    // merged by time first.
    std::vector<Vault> vault;
    std::vector<Audit> audit;
    // Goes into created_by of every invoice.
    const i64 admin = 1;

    // master data
    {
        // the seeded stores opened with the business
        db.prepare("UPDATE stores SET created_at = ?1")
            .bind(1, db_timestamp(moment_at(start_day_ * kDay - kDay * 30)))
            .run();
        Insert sup(db, "INSERT INTO suppliers (id, name, contact, created_at) VALUES (?1, ?2, ?3, ?4)");
        // The remainder is taken before the sum, so index 1 gives 3500000 + 7919, written
        // 042-3507919.
        for (size_t i = 0; i < suppliers_.size(); ++i)
            sup(static_cast<i64>(i + 1), suppliers_[i], "042-" + pad(static_cast<i64>(3500000 + i * 7919 % 999999), 7),
                db_timestamp(moment_at(start_day_ * kDay - kDay * 30)));
        Insert sm(db, "INSERT INTO salesmen (id, name, phone, commission_rate) VALUES (?1, ?2, ?3, ?4)");
        // The commission rate cycles through 0.5, 1.0, 1.5 and 2.0.
        for (size_t i = 0; i < salesmen_.size(); ++i)
            sm(static_cast<i64>(i + 1), salesmen_[i],
               "0300-" + pad(static_cast<i64>(1000000 + i * 104729 % 8999999), 7),
               static_cast<double>(1 + i % 4) * 0.5);
        Insert bk(db, "INSERT INTO bookers (id, name, phone) VALUES (?1, ?2, ?3)");
        for (size_t i = 0; i < bookers_.size(); ++i)
            bk(static_cast<i64>(i + 1), bookers_[i], "0321-" + pad(static_cast<i64>(2000000 + i * 15485 % 7999999), 7));
        Insert cu(
            db,
            "INSERT INTO customers (id, code, name, phone, address, is_suspicious, suspicious_reason, credit_limit, "
            "drug_license, ntn_strn, town, route, created_at, cnic, ntc_no, is_filer, license_expiry) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
        for (size_t i = 0; i < customers_.size(); ++i) {
            const Customer& c = customers_[i];
            cu(static_cast<i64>(i + 1), c.code, c.name, c.phone, c.address, static_cast<i64>(c.suspicious),
               c.suspicious ? std::optional<std::string>("Repeated cash dealings above threshold") : std::nullopt,
               c.credit_limit, opt_text(c.drug_license), opt_text(c.ntn), c.town, c.route,
               db_timestamp(moment_at(c.created)), opt_text(c.cnic), opt_text(c.ntc), static_cast<i64>(c.filer),
               c.license_expiry.empty() ? std::string("2027-12-31") : c.license_expiry);
            audit.push_back({c.created, "CUSTOMER", c.code, "CREATE", c.name, "ADMIN", "Created Customer Profile"});
        }
        Insert it(
            db,
            "INSERT INTO items (id, name, sku, unit, supplier_id, base_price, generic_name, strength, trade_price, "
            "retail_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& x = items_[i];
            it(static_cast<i64>(i + 1), x.name, x.sku, x.unit, static_cast<i64>(x.supplier + 1), x.base, x.generic,
               x.strength, x.trade, x.retail);
            // Spreads the entries over the ten days that begin 20 days before the period. Item i
            // lies i * 37 seconds in, starting over after ten days.
            audit.push_back({start_day_ * kDay - kDay * 20 + static_cast<i64>(i) * 37 % (kDay * 10), "ITEM", x.sku,
                             "CREATE",
                             "Name: " + x.name + ", TP: " + security::format_fixed(x.trade, 2) +
                                 ", RP: " + security::format_fixed(x.retail, 2),
                             "ADMIN", "Created Product SKU"});
        }
        counts_.suppliers = static_cast<i64>(suppliers_.size());
        counts_.salesmen = static_cast<i64>(salesmen_.size());
        counts_.bookers = static_cast<i64>(bookers_.size());
        counts_.customers = static_cast<i64>(customers_.size());
        counts_.items = static_cast<i64>(items_.size());
        say("written: master data");
    }

    // purchases, their batches (with today's stock) and lines
    {
        Insert pu(
            db,
            "INSERT INTO purchases (id, purchase_number, supplier_id, store_id, total_amount, status, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 'RECEIVED', ?6)");
        Insert ba(db,
                  "INSERT INTO batches (id, item_id, store_id, batch_number, expiry_date, quantity, purchase_price) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        Insert pi(db,
                  "INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, "
                  "purchase_price, total_price, batch_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (const Purchase& p : purchases_) {
            // Uses the received quantities, so the purchase keeps its full value however much has
            // been sold since.
            double total = 0;
            std::vector<int> bs = p.batches;
            std::sort(bs.begin(), bs.end(), [&](int a, int b) {
                return batches_[static_cast<size_t>(a)].seq < batches_[static_cast<size_t>(b)].seq;
            });
            for (int b : bs)
                total += static_cast<double>(batches_[static_cast<size_t>(b)].received) *
                         batches_[static_cast<size_t>(b)].price;
            pu(p.id, p.number, static_cast<i64>(p.supplier + 1), static_cast<i64>(p.store), total,
               db_timestamp(moment_at(p.t)));
            for (int b : bs) {
                const Batch& x = batches_[static_cast<size_t>(b)];
                const std::string expiry = date_text(x.expiry);
                // The batch row gets what is left now, and the purchase line below gets what was
                // delivered. The batch goes first because the line refers to its id.
                ba(x.id, static_cast<i64>(x.item + 1), static_cast<i64>(x.store), x.number, expiry, x.remaining,
                   x.price);
                pi(p.id, static_cast<i64>(x.item + 1), x.number, expiry, x.received, x.price,
                   static_cast<double>(x.received) * x.price, x.id);
                if (x.remaining > 0) ++counts_.batches_with_stock;
            }
        }
        counts_.purchases = static_cast<i64>(purchases_.size());
        counts_.batches = static_cast<i64>(batches_.size());
        say("written: purchases and batches");
    }

    // invoices, their rows, vault and audit rows
    {
        Insert in(
            db,
            "INSERT INTO invoices (id, invoice_number, customer_name, salesman_id, booker_id, store_id, "
            "total_amount, tax_amount, discount_amount, net_amount, created_by, created_at, is_posted, is_printed, "
            "is_suspicious, suspicious_reason, payment_method, paid_amount, due_balance, is_dummy, is_voided, "
            "is_flagged_aml, aml_risk_score, aml_flags, integrity_hash, created_hour, created_day, created_week, "
            "created_month, created_quarter, created_year, further_tax_amount, advance_tax_amount, "
            "further_tax_rate, advance_tax_rate, customer_cnic, customer_ntn, customer_ntc, customer_dsl, "
            "is_filer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
            "?19, ?20, 0, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37, "
            "?38, ?39)");
        Insert ro(db,
                  "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, "
                  "disc1_rate, disc2_rate, total_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        std::unordered_map<int, std::deque<std::pair<i64, double>>> recent;  // per customer, last 24 hours
        // A single position in rows_ for all invoices, advanced by the inner loop. It works
        // because the rows are grouped in invoice order.
        size_t row = 0;
        for (size_t i = 0; i < invoices_.size(); ++i) {
            const Invoice& v = invoices_[i];
            const Customer& c = customers_[static_cast<size_t>(v.customer)];
            const Moment m = moment_at(v.t);
            const timeutil::TimeBuckets tb = timeutil::time_buckets(m.local);
            // Oldest first, so expired entries leave from the front. An invoice exactly 24 hours
            // old still counts.
            auto& dq = recent[v.customer];
            while (!dq.empty() && dq.front().first < v.t - kDay) dq.pop_front();
            double recent_total = 0;
            for (auto& e : dq) recent_total += e.second;
            const auto aml =
                security::assess_aml_risk("INVOICE", c.name, v.net, v.method, static_cast<std::uint32_t>(m.local.hour),
                                          !c.drug_license.empty(), static_cast<i64>(dq.size()), recent_total);
            // Added after the assessment, so an invoice is judged by the customer's earlier ones
            // only. Dummy memos count as well.
            dq.push_back({v.t, v.net});
            const std::string hash = security::vault_integrity_hash(v.number, c.name, v.net, rfc3339_utc(m), "admin");
            // A planned dummy is flagged whatever the assessment says. The assessment can also
            // flag an invoice, or call it a dummy, by itself.
            const bool flag = v.dummy || aml.is_flagged;
            const bool stored_dummy = v.dummy || aml.is_dummy;
            const std::string codes = aml.violation_codes.joined();
            std::optional<std::string> reason;
            if (v.dummy) reason = "OPERATOR_DUMMY_ESTIMATION_MEMO";
            else if (aml.is_flagged) reason = aml.reason_narrative;
            const double further_rate = c.filer ? 0.0 : 3.0;
            const double advance_rate = c.filer ? 0.5 : 1.0;
            // flag fills two columns, is_suspicious and is_flagged_aml. A planned dummy gets the
            // fixed score of 99 and fixed codes, while the others keep the computed ones.
            in(static_cast<i64>(i + 1), v.number, c.name, static_cast<i64>(v.salesman + 1),
               v.booker < 0 ? std::optional<i64>() : std::optional<i64>(v.booker + 1), static_cast<i64>(v.store),
               v.subtotal, v.tax, v.discount, v.net, admin, db_timestamp(m), static_cast<i64>(v.posted),
               static_cast<i64>(v.printed), static_cast<i64>(flag), reason, v.method, v.paid, v.due,
               static_cast<i64>(stored_dummy), static_cast<i64>(flag), v.dummy ? 99.0 : aml.risk_score,
               v.dummy ? std::string("DUMMY_ESTIMATION_MEMO,MANUAL_OPERATOR_OVERRIDE") : codes, hash, tb.hour, tb.day,
               tb.week, tb.month, tb.quarter, tb.year, v.further, v.advance, further_rate, advance_rate,
               opt_text(c.cnic), opt_text(c.ntn), opt_text(c.ntc), opt_text(c.drug_license), static_cast<i64>(c.filer));
            // Stops at the first row of the next invoice and leaves the position there for the
            // next round.
            for (; row < rows_.size() && rows_[row].invoice == static_cast<int>(i); ++row) {
                const Row& r = rows_[row];
                ro(static_cast<i64>(i + 1), static_cast<i64>(r.item + 1),
                   r.batch < 0 ? std::optional<i64>() : std::optional<i64>(batches_[static_cast<size_t>(r.batch)].id),
                   r.qty, r.bonus, r.unit, r.d1, r.d2, r.total);
            }
            if (stored_dummy || aml.is_flagged) {
                // Level, score, codes and narrative start empty and are filled by one of the two
                // branches below.
                Vault x{v.t,     v.number,           "INVOICE",          c.name, v.net, "", 0, "", "",
                        "admin", aml.ctr_reportable, aml.str_reportable, hash};
                // Tests stored_dummy and not v.dummy, so an invoice that only the assessment calls
                // a dummy gets the same fixed entry.
                if (stored_dummy) {
                    x.level = "DUMMY_TRIAL";
                    x.score = 99.0;
                    x.codes = "MANUAL_DUMMY_ESTIMATION_MEMO";
                    x.narrative = "Operator initiated dummy/estimation memo - Isolated from main inventory";
                } else {
                    x.level = std::string(aml.risk_level);
                    x.score = aml.risk_score;
                    x.codes = codes;
                    x.narrative = aml.reason_narrative;
                }
                vault.push_back(std::move(x));
            }
            // Text goes through json_string because names could hold characters that need
            // escaping. aml_score is the computed score, also for a planned dummy whose invoice
            // row says 99.
            std::string nv = "{\"invoice_number\":";
            json_string(nv, v.number);
            nv += ",\"customer\":";
            json_string(nv, c.name);
            nv += ",\"net_amount\":" + plain_number(v.net) + ",\"aml_score\":" + plain_number(aml.risk_score) +
                  ",\"integrity_hash\":";
            json_string(nv, hash);
            nv += '}';
            audit.push_back({v.t, "INVOICE", v.number, "CREATE", std::move(nv), "admin",
                             "Invoice Issued & Cryptographically Signed"});
            if (v.dummy) ++counts_.dummy_invoices;
        }
        // Lines are counted as planned, rows as stored. The rows are at least as many, since a
        // line may be split over batches.
        counts_.invoices = static_cast<i64>(invoices_.size());
        counts_.invoice_lines = static_cast<i64>(lines_.size());
        counts_.invoice_rows = static_cast<i64>(rows_.size());
        say("written: invoices");
    }

    // returns
    {
        Insert sr(db,
                  "INSERT INTO sales_returns (id, return_number, invoice_id, customer_name, salesman_id, store_id, "
                  "total_amount, reason, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        Insert sri(db,
                   "INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (size_t i = 0; i < sales_returns_.size(); ++i) {
            const SalesReturn& r = sales_returns_[i];
            const Invoice& v = invoices_[static_cast<size_t>(r.invoice)];
            sr(static_cast<i64>(i + 1), r.number, static_cast<i64>(r.invoice + 1),
               customers_[static_cast<size_t>(v.customer)].name, static_cast<i64>(v.salesman + 1),
               static_cast<i64>(v.store), r.total, r.reason, db_timestamp(moment_at(r.t)));
            for (const ReturnRow& x : r.rows)
                sri(static_cast<i64>(i + 1), static_cast<i64>(x.item + 1), batches_[static_cast<size_t>(x.batch)].id,
                    x.qty, x.unit, static_cast<double>(x.qty) * x.unit);
            counts_.sales_return_rows += static_cast<i64>(r.rows.size());
        }
        Insert pr(db,
                  "INSERT INTO purchase_returns (id, return_number, supplier_id, store_id, total_amount, reason, "
                  "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        Insert pri(
            db,
            "INSERT INTO purchase_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (size_t i = 0; i < purchase_returns_.size(); ++i) {
            const PurchaseReturn& r = purchase_returns_[i];
            pr(static_cast<i64>(i + 1), r.number, static_cast<i64>(r.supplier + 1), static_cast<i64>(r.store), r.total,
               r.reason, db_timestamp(moment_at(r.t)));
            for (const ReturnRow& x : r.rows)
                pri(static_cast<i64>(i + 1), static_cast<i64>(x.item + 1), batches_[static_cast<size_t>(x.batch)].id,
                    x.qty, x.unit, static_cast<double>(x.qty) * x.unit);
            counts_.purchase_return_rows += static_cast<i64>(r.rows.size());
        }
        counts_.sales_returns = static_cast<i64>(sales_returns_.size());
        counts_.purchase_returns = static_cast<i64>(purchase_returns_.size());
    }

    // vouchers
    {
        Insert vo(db,
                  "INSERT INTO vouchers (id, voucher_number, voucher_type, party_name, amount, description, status, "
                  "created_at, is_dummy, is_flagged_aml, aml_risk_score, aml_flags, integrity_hash, created_hour, "
                  "created_day, created_week, created_month, created_quarter, created_year) VALUES (?1, ?2, ?3, ?4, "
                  "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
        for (size_t i = 0; i < vouchers_.size(); ++i) {
            const Voucher& v = vouchers_[i];
            const Moment m = moment_at(v.t);
            const auto tb = timeutil::time_buckets(m.local);
            const std::string codes = v.aml.violation_codes.joined();
            vo(static_cast<i64>(i + 1), v.number, v.type, v.party, v.amount, v.description,
               std::string(v.posted ? "POSTED" : "UNPOSTED"), db_timestamp(m), static_cast<i64>(v.aml.is_dummy),
               static_cast<i64>(v.aml.is_flagged), v.aml.risk_score, codes, v.hash, tb.hour, tb.day, tb.week, tb.month,
               tb.quarter, tb.year);
            // Only vouchers that the assessment flags or calls dummies enter the vault, while each
            // one gets an audit entry.
            if (v.aml.is_flagged || v.aml.is_dummy)
                vault.push_back({v.t, v.number, "VOUCHER", v.party, v.amount, std::string(v.aml.risk_level),
                                 v.aml.risk_score, codes, v.aml.reason_narrative, "ADMIN", v.aml.ctr_reportable,
                                 v.aml.str_reportable, v.hash});
            audit.push_back({v.t, "VOUCHER", v.number, "CREATE",
                             v.type + " Rs. " + security::format_fixed(v.amount, 2) + " for " + v.party, "ADMIN",
                             "Voucher created and cryptographically hashed"});
        }
        counts_.vouchers = static_cast<i64>(vouchers_.size());
        say("written: vouchers");
    }

    // the vault and the audit log, in time order
    {
        // Invoices were gathered before vouchers, so the list is not in time order yet. The stable
        // sort keeps entries of the same second as they were gathered.
        std::stable_sort(vault.begin(), vault.end(), [](const Vault& a, const Vault& b) { return a.t < b.t; });
        Insert va(db,
                  "INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
                  "violation_codes, reason_narrative, operator_username, timestamp, hour, day, week, month, quarter, "
                  "year, is_reported_ctr, is_reported_str, integrity_hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                  "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
        for (const Vault& x : vault) {
            const Moment m = moment_at(x.t);
            const auto tb = timeutil::time_buckets(m.local);
            va(x.ref, x.type, x.party, x.amount, x.level, x.score, x.codes, x.narrative, x.op, db_timestamp(m), tb.hour,
               tb.day, tb.week, tb.month, tb.quarter, tb.year, static_cast<i64>(x.ctr), static_cast<i64>(x.str),
               x.hash);
        }
        counts_.vault_rows = static_cast<i64>(vault.size());
        // Brings the entries for customers, items, invoices and vouchers, gathered one kind after
        // another, into one sequence.
        std::stable_sort(audit.begin(), audit.end(), [](const Audit& a, const Audit& b) { return a.t < b.t; });
        Insert au(
            db,
            "INSERT INTO audit_logs (entity_type, entity_id, action, new_values, modified_by, modified_at, notes) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const Audit& a : audit)
            au(a.type, a.id, a.action, a.new_values, a.by, db_timestamp(moment_at(a.t)), a.notes);
        counts_.audit_rows = static_cast<i64>(audit.size());
    }

    db.exec("COMMIT");
    // Has to follow the commit, as SQLite cannot switch to WAL inside a transaction. The mode is
    // recorded in the file, so later connections find it set.
    db.exec("PRAGMA journal_mode = WAL");
    say("committed");
}

}  // namespace

// Creates the file and runs one Generator on it. Bad options, an existing path and any
// std::exception from the run reach the caller as std::runtime_error.
Counts generate(const Options& options, const std::function<void(std::string_view)>& progress) {
    if (options.out.empty()) throw std::runtime_error("no output path given");
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(options.scale > 0) || options.scale > 100)
        throw std::runtime_error("--scale must be above 0 and at most 100");
    // Takes the errors of the removals below, so a failed clean-up does not replace the error that
    // caused it.
    std::error_code ec;
    // Made private before the engine creates it, like the application's own
    // file; O_EXCL also makes an existing file a refusal, never an overwrite.
    const int fd = ::open(options.out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            throw std::runtime_error("refusing to overwrite " + options.out.string() + ": it already exists");
        throw std::runtime_error("cannot create " + options.out.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    // From here on the file is known to be this run's own, because O_EXCL let the open succeed
    // only for a new one. Deleting it on failure therefore cannot hit older data.
    try {
        Generator g(options, progress);
        return g.run();
    } catch (const std::exception& e) {
        // The empty suffix is the database itself and the others are SQLite's side files. The
        // database object in write_all is already destroyed when this runs, as unwinding comes
        // before the handler.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(options.out.string() + suffix, ec);
        throw std::runtime_error(e.what());
    }
}

}  // namespace orvanta::gendb
