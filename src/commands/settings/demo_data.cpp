// The demonstration data set of a pharmaceutical distributor. Every row the
// load writes is recorded in demo_rows under a fixed key, so that a second
// load finds it instead of writing it again, and a purge deletes exactly the
// rows a load wrote: real rows are never updated, replaced or deleted.
#include <time.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/party_names.hpp"
#include "commands/settings/settings.hpp"
#include "database/connection.hpp"
#include "security/integrity_digest.hpp"
#include "util/errors.hpp"
#include "util/time.hpp"

namespace orvanta::settings {

namespace {

// The key is the table name together with the demo key, so one demo row has one mark however many
// times the load runs. row_id is NOT NULL, which the NOT IN tests on this table rely on: a single
// NULL in such a list would make the test match nothing. IF NOT EXISTS lets a later load keep the
// marks of an earlier one.
constexpr const char* kMarkTable = R"SQL(
CREATE TABLE IF NOT EXISTS demo_rows (
    table_name TEXT NOT NULL,
    demo_key TEXT NOT NULL,
    row_id INTEGER NOT NULL,
    PRIMARY KEY (table_name, demo_key)
))SQL";

// ---------------------------------------------------------------- the data

struct SupplierRow {
    // Also written as the party name of the vouchers, so the purge can find a supplier by this
    // text.
    const char* name;
    // One free text for the contact column; several phone numbers are parted by a comma.
    const char* contact;
};
// The position in the array matters twice: position 1 is marked as "supplier-1", and items,
// purchases and vouchers refer to suppliers by it. Reordering the rows would tie the marks of an
// already loaded database to other suppliers, so new rows belong at the end.
constexpr std::array<SupplierRow, 8> kSuppliers = {{
    {"Zenora Pharmaceuticals (Pvt) Ltd", "042-35761100, 0300-4100221"},
    {"Medivance Laboratories", "021-34550912, 0321-2209184"},
    {"Helixon Healthcare", "051-2876401, 0333-5120937"},
    {"Sarwat Surgical Traders", "0345-6612093"},
    {"Crestline Nutraceuticals", "0301-7745210"},
    {"Indus Valley Pharma Distributors", "0312-4478120"},
    {"Novagen Biotech", "0322-9081734"},
    {"Alkaris Life Sciences", "0300-5567012"},
}};

// The first store holds the demo batches, purchases and invoices, and the second takes both
// returns, so the order of the store rows decides where documents land.
struct StoreRow {
    const char* name;
    const char* location;
    const char* type;
    // Last part of the licence number: "BRK" loaded in 2025 gives "DSL-WH-2025-BRK".
    const char* license_code;
};
// No demo store shares a name with a store the onboarding sets up: the
// onboarding adds a store only where none of that name exists, and a demo
// store taken for its own would be gone after the purge.
constexpr std::array<StoreRow, 4> kStores = {{
    {"Gulberg Sales Warehouse", "Gulberg III, Lahore", "sales", "BRK"},
    {"Claims & Returns Warehouse", "Township, Lahore", "returns", "RET"},
    {"Saddar Field Store", "Saddar, Rawalpindi", "general", "FLD"},
    {"Central Buffer Depot", "Korangi, Karachi", "general", "DEP"},
}};

// Shared by salesmen and bookers. The commission is written for salesmen alone; the insert for
// bookers leaves it out, so their 0 is a filler.
struct PersonRow {
    const char* name;
    const char* phone;
    double commission;
};
// Invoices name a salesman by 1-based position, and the sales return takes the second one.
constexpr std::array<PersonRow, 4> kSalesmen = {{
    {"Imran Saleem", "0300-1112233", 2.5},
    {"Kashif Mehmood", "0321-4455661", 3.0},
    {"Bilal Ahmad", "0333-7788992", 2.0},
    {"Usman Tariq", "0345-2233114", 2.5},
}};
constexpr std::array<PersonRow, 3> kBookers = {{
    {"Faisal Javed (Booker)", "0301-5566778", 0},
    {"Adnan Rafiq (Booker)", "0312-6677889", 0},
    {"Sajid Hussain (Booker)", "0322-7788990", 0},
}};

// Licence years are offsets from the year of the load, so a customer meant to be valid or expired
// is so in whichever year the data is loaded. For example, an expiry offset of -2 loaded in 2025
// with "01-10" gives 2023-01-10.
struct CustomerRow {
    const char* name;
    double credit_limit;
    const char* district;
    int license_year_offset;  // from the current year
    // Kept as text so that leading zeros survive, as in "019".
    const char* serial;
    int expiry_year_offset;
    // Month and day as "MM-DD", put after the computed year. It has to exist in any year, so the
    // end of February is written 02-28 and not 02-29.
    const char* expiry_md;
    int is_filer;
    const char* ntn;
    const char* cnic;
    const char* phone;
    const char* address;
    const char* town;
    const char* route;
};
// The first row loaded in 2025 gets licence "DSL-LHR-2024-019" (year offset -1) and expiry
// 2027-06-30 (offset 2). Invoices and vouchers refer to these rows by 1-based position and copy
// the name, so a changed name or order changes those documents too.
constexpr std::array<CustomerRow, 10> kCustomers = {{
    {"AL-SHIFA PHARMACY", 150000.0, "LHR", -1, "019", 2, "06-30", 1, "4410237-1", "35202-4410237-1", "0300-4012301",
     "Shop 4, Main Market", "Central City", "R-01: Ferozepur Road"},
    {"CARE PLUS MEDICAL STORE", 200000.0, "KSR", -1, "102", 1, "12-31", 1, "5520918-3", "35401-5520918-3",
     "0321-4012302", "12 Hospital Road", "Model Town", "R-01: Ferozepur Road"},
    {"NEW LIFE CHEMISTS", 80000.0, "LHR", 0, "441", 2, "01-15", 1, "6630145-2", "35202-6630145-2", "0333-4012303",
     "7 Canal View Plaza", "Johar Town", "R-03: Multan Road"},
    {"HEALTHWAY PHARMACY", 120000.0, "LHR", 0, "552", 2, "09-30", 1, "7740396-5", "35202-7740396-5", "0345-4012304",
     "22 Link Road", "Iqbal Town", "R-02: Canal Bank Road"},
    {"MADINA MEDICOS", 175000.0, "LHR", -1, "881", 1, "11-20", 1, "8850472-4", "35202-8850472-4", "0301-4012305",
     "Chowk Yadgar Bazaar", "Shadman", "R-04: GT Road"},
    {"CITY CARE PHARMACY", 90000.0, "LHR", 0, "903", 2, "04-15", 1, "9960583-7", "35202-9960583-7", "0312-4012306",
     "3 Mall Square", "Central City", "R-01: Ferozepur Road"},
    {"RAHMAN MEDICAL HALL (NON-FILER)", 60000.0, "KSR", 0, "114", 2, "10-31", 0, "", "35401-1170694-6", "0322-4012307",
     "Gali 5, Railway Road", "Model Town", "R-02: Canal Bank Road"},
    {"GREEN CROSS PHARMACY", 140000.0, "LHR", 0, "311", 2, "08-31", 1, "2280715-9", "35202-2280715-9", "0300-4012308",
     "18 Jail Road", "Central City", "R-01: Ferozepur Road"},
    {"SEHAT MEDICAL STORE", 110000.0, "KSR", 0, "678", 2, "03-20", 1, "3390826-0", "35401-3390826-0", "0321-4012309",
     "Near Civil Hospital", "Johar Town", "R-03: Multan Road"},
    {"OLD TOWN DRUG HOUSE (EXPIRED DL TEST)", 40000.0, "LHR", -3, "009", -2, "01-10", 0, "4401937-2", "35202-4401937-2",
     "0333-4012310", "Anarkali Bazaar", "Central City", "R-01: Ferozepur Road"},
}};

// An item's name starts with its brand, and the first three letters of the brand go into its batch
// number, so an entry needs at least three letters. Items point here by position.
constexpr std::array<const char*, 26> kBrands = {
    "VEXIME",  "ONDARIL",  "ESOGARD", "DICLOREX", "VANKOR",  "FERIVAN", "ISOFER",   "FOSFORA", "NALBEX",
    "TRANEXA", "DROTAFEN", "TIZALAX", "ACELOR",   "MOXAVIR", "OMEZOL",  "METHYLON", "LINOZID", "CEFIXOL",
    "FOLIRON", "IVYCOF",   "LYSIVIT", "CALDEX",   "DIMENOL", "NATALIX", "NORETHA",  "TRIAXON",
};

struct ItemRow {
    // Forms the fixed keys "item-1101" and "batch-1101" as well as the stored SKU "DEMO-1101", so
    // it must be unique in kItems. A repeated one would find the earlier item's mark and never be
    // written.
    const char* sku;
    int family;  // 1-based index into kBrands
    // Joined to the brand with one space to make the full item name.
    const char* name_tail;
    const char* unit;
    const char* generic;
    const char* strength;
    // Written twice: as the item's base price and as the purchase price of its batch.
    double base;
    double trade;
    double retail;
    int supplier;  // 1-based index into kSuppliers
    int expiry_year_offset;
    const char* expiry_md;
    // Units in the item's one batch as they stand after the demo documents; the load inserts
    // purchase and invoice lines without adjusting this figure itself.
    std::int64_t quantity;
};
// clang-format off
constexpr std::array<ItemRow, 40> kItems = {{
    {"1101", 1, "CAP 200MG", "1'5S", "Cefixime", "200mg", 250, 280.5, 330, 1, 1, "10-15", 350},
    {"1102", 1, "CAP 400MG", "5S", "Cefixime", "400mg", 410, 459, 540, 1, 1, "11-20", 280},
    {"1103", 1, "SUS 100MG", "1S", "Cefixime Suspension", "100mg/5ml", 215, 242.49, 285.28, 1, 1, "09-10", 400},
    {"1104", 1, "DS SUS 200MG", "1S", "Cefixime DS Suspension", "200mg/5ml", 280, 314.5, 370, 1, 1, "08-30", 300},
    {"1105", 2, "INJ 8MG", "5S", "Ondansetron", "8mg/4ml", 470, 531.25, 625, 1, 1, "12-31", 200},
    {"1106", 2, "SYP", "50ML", "Ondansetron", "4mg/5ml", 185, 212.5, 250, 1, 2, "02-28", 500},
    {"1107", 2, "TAB 8MG", "10'S", "Ondansetron", "8mg", 260, 297.5, 350, 1, 2, "01-15", 450},
    {"1108", 3, "CAP 20MG", "14'S", "Esomeprazole", "20mg", 220, 250.75, 295, 1, 2, "04-30", 600},
    {"1109", 3, "CAP 40MG", "14'S", "Esomeprazole", "40mg", 335, 378.25, 445, 1, 2, "05-15", 550},
    {"1110", 3, "INJ 40MG", "1'S", "Esomeprazole IV", "40mg", 270, 305.56, 359.48, 1, 1, "07-20", 350},
    {"1111", 4, "INJ", "1'S", "Diclofenac Sodium", "75mg/3ml", 130, 148.75, 175, 1, 1, "06-30", 400},
    {"1113", 5, "INJ 1G", "1'S", "Vancomycin HCl", "1g", 540, 611, 718.82, 1, 2, "03-31", 220},
    {"1116", 6, "INJ 5ML", "1'S", "Iron Sucrose", "100mg/5ml", 1120, 1275, 1500, 1, 1, "11-30", 180},
    {"1117", 7, "INJ 500MG/10ML", "1'S", "Iron Isomaltoside", "500mg/10ml", 1920, 2167.5, 2550, 1, 2, "08-31", 150},
    {"1118", 8, "SACHETS", "10'S", "Fosfomycin Trometamol", "3g", 560, 637.5, 750, 1, 1, "10-31", 260},
    {"1119", 9, "INJ 10MG", "10'S", "Nalbuphine HCl", "10mg/ml", 595, 675.45, 794.65, 1, 2, "02-15", 300},
    {"1120", 10, "INJ 2G", "1'S", "Tranexamic Acid", "2g", 280, 317, 372.94, 1, 1, "09-30", 250},
    {"1121", 11, "TAB 80MG", "30'S", "Drotaverine HCl", "80mg", 300, 340, 400, 1, 2, "06-30", 350},
    {"1126", 12, "4MG", "10*2", "Tizanidine", "4mg", 365, 414.77, 487.96, 1, 2, "01-31", 200},
    {"1127", 12, "INJ", "6S", "Thiocolchicoside", "4mg/2ml", 510, 579.62, 681.9, 1, 1, "12-15", 180},
    {"1128", 13, "100MG", "1'5", "Aceclofenac", "100mg", 98, 112.2, 132, 1, 2, "03-31", 400},
    {"1129", 13, "250MG", "1'5", "Diacerein", "50mg", 170, 193.64, 227.81, 1, 2, "04-30", 350},
    {"1130", 13, "500MG", "1'5", "Glucosamine Sulfate", "500mg", 400, 454.75, 535, 1, 2, "07-31", 250},
    {"1131", 14, "TAB 400MG", "5S", "Moxifloxacin", "400mg", 455, 520, 611.76, 1, 1, "11-15", 320},
    {"1134", 15, "20MG CAP", "2*7'S", "Omeprazole", "20mg", 145, 168.22, 197.9, 1, 2, "09-30", 600},
    {"1136", 15, "CAP 40MG", "2*7'S", "Omeprazole", "40mg", 225, 256.93, 302.27, 1, 2, "08-31", 500},
    {"1139", 16, "1GM INJ", "1'S", "Methylprednisolone", "1g", 2080, 2371.5, 2790, 1, 1, "08-15", 120},
    {"1140", 16, "125MG INJ", "1'S", "Methylprednisolone", "125mg", 220, 252.17, 296.67, 1, 1, "10-31", 240},
    {"1141", 16, "40MG INJ", "1'S", "Methylprednisolone", "40mg", 140, 161.5, 190, 1, 1, "12-31", 300},
    {"1142", 16, "500MG INJ", "1'S", "Methylprednisolone", "500mg", 1240, 1419.5, 1670, 1, 2, "02-28", 160},
    {"1146", 17, "600MG TAB", "2*6'S", "Linezolid", "600mg", 1065, 1215.5, 1430, 1, 2, "05-31", 190},
    {"1900083", 18, "SYP 100MG (NEW)", "30ML", "Cefixime Oral Susp", "100mg", 240, 276.25, 325, 2, 1, "09-30", 350},
    {"1900099", 19, "SYP", "120ML", "Iron Polymaltose + Folic", "120ml", 275, 318.75, 375, 2, 2, "04-30", 450},
    {"1900100", 20, "SYP", "120ML", "Ivy Leaf Extract Cough", "120ml", 258, 297.5, 350, 2, 2, "03-31", 500},
    {"1900101", 21, "SYP", "120ML", "L-Lysine + Multivitamins", "120ml", 330, 382.5, 450, 2, 2, "06-30", 400},
    {"2001", 22, "TAB", "30'S", "Calcium Carbonate + D3", "30's", 480, 552.5, 650, 2, 2, "11-30", 380},
    {"2002", 23, "TAB", "20'S", "Dimenhydrinate + B6", "20's", 290, 335.75, 395, 2, 2, "01-31", 420},
    {"2004", 24, "TAB", "30'S", "Pre-Natal Multivitamin", "30's", 740, 850, 1000, 2, 2, "10-31", 300},
    {"2005", 25, "TAB", "30'S", "Norethisterone", "5mg", 515, 590.75, 695, 2, 2, "07-31", 320},
    {"51", 26, "INJ 250MG IM", "1'S", "Ceftriaxone Sodium USP", "250mg IM", 123.93, 127.5, 150, 3, 2, "05-31", 450},
}};
// clang-format on

struct PurchaseRow {
    // 1-based position in kSuppliers.
    int supplier;
    // Written to the header as given; the load does not add up the purchase lines.
    double total;
    const char* when;  // month-day and local time of day in the demo year
};
// The position gives both the mark and the document number: the first row loaded in 2025 becomes
// PUR-2025-0001. The purchase lines refer to it the same way.
constexpr std::array<PurchaseRow, 3> kPurchases = {{
    {1, 145000.0, "08-01 10:30:00"},
    {2, 98500.0, "08-05 14:15:00"},
    {3, 65000.0, "08-10 11:00:00"},
}};

struct PurchaseLineRow {
    // 1-based position in kPurchases.
    int purchase;
    int item;  // 1-based index into kItems; the line carries that item's batch
    std::int64_t quantity;
    double price;
    // Quantity times price, worked out beforehand: 300 units at 250.0 are 75000.0.
    double total;
};
// The prices repeat the base price of the item each line points to, for example 470.0 for item 5,
// so a changed base price in kItems has to be carried over here by hand.
constexpr std::array<PurchaseLineRow, 5> kPurchaseLines = {{
    {1, 1, 300, 250.0, 75000.0},
    {1, 5, 140, 470.0, 65800.0},
    {2, 32, 250, 240.0, 60000.0},
    {2, 36, 80, 480.0, 38400.0},
    {3, 40, 400, 123.93, 49572.0},
}};

// The three references are 1-based positions in kCustomers, kSalesmen and kBookers.
struct InvoiceRow {
    int customer;
    int salesman;
    int booker;
    // Two sums must hold in each row, since the load stores the figures unchecked: net is total
    // plus tax less discount, and paid plus due is net. In the first row 32500 + 500 - 1500 =
    // 31500, and 26500 + 5000 = 31500.
    double total, tax, discount, net, paid, due;
    const char* method;
    int printed;
    const char* when;
};
// The position gives the number, so the first row loaded in 2025 is INV-2025-0001. Voucher texts
// quote the first two numbers and the sales return names the second invoice, so new rows belong at
// the end.
constexpr std::array<InvoiceRow, 4> kInvoices = {{
    {1, 1, 1, 32500.0, 500.0, 1500.0, 31500.0, 26500.0, 5000.0, "CASH", 1, "08-12 11:20:00"},
    {2, 2, 1, 48500.0, 750.0, 2250.0, 47000.0, 40000.0, 7000.0, "BANK", 1, "08-14 15:45:00"},
    {5, 1, 2, 21000.0, 300.0, 1000.0, 20300.0, 20300.0, 0.0, "CASH", 0, "08-16 09:30:00"},
    {6, 3, 2, 38000.0, 600.0, 1600.0, 37000.0, 25000.0, 12000.0, "CASH", 0, "08-17 16:10:00"},
}};

// The invoice is a 1-based position in kInvoices, the item one in kItems; the line also takes that
// item's batch.
struct InvoiceLineRow {
    int invoice;
    int item;
    // Bonus units are given free: they are stored beside the quantity and do not enter the line
    // total.
    std::int64_t quantity, bonus;
    // The discounts are percentages. The first line is 50 x 280.50 = 14025.00, less 5 percent =
    // 13323.75. The second discount is 0 in each row here.
    double price, disc1, disc2, total;
};
constexpr std::array<InvoiceLineRow, 10> kInvoiceLines = {{
    {1, 1, 50, 5, 280.50, 5.0, 0.0, 13323.75},
    {1, 8, 40, 0, 250.75, 5.0, 0.0, 9528.50},
    {1, 11, 60, 0, 148.75, 5.0, 0.0, 8478.75},
    {2, 2, 40, 2, 459.00, 6.0, 0.0, 17258.40},
    {2, 5, 30, 0, 531.25, 6.0, 0.0, 14981.25},
    {2, 36, 25, 0, 552.50, 5.0, 0.0, 13121.87},
    {3, 32, 40, 0, 276.25, 5.0, 0.0, 10497.50},
    {3, 34, 30, 0, 297.50, 5.0, 0.0, 8478.75},
    {4, 10, 50, 5, 305.56, 5.0, 0.0, 14514.10},
    {4, 13, 15, 0, 1275.00, 6.0, 0.0, 17977.50},
}};

struct VoucherRow {
    // Begins the voucher number, which ends in a fixed 0001. Each type therefore appears once in
    // kVouchers; a second row of the same type would get the same number.
    const char* type;
    bool customer;  // party is a customer, else a supplier
    // 1-based position in kCustomers or kSuppliers, as the flag before it says. The voucher stores
    // the name found there and not an id, which is why the purge has to look parties up by name.
    int party;
    double amount;
    const char* description;  // "{inv}" / "{pur}" stand for document numbers
    const char* when;
};
// The times follow the documents the texts quote: the first receipt is dated 08-12 14:00, after
// its invoice of 08-12 11:20.
constexpr std::array<VoucherRow, 5> kVouchers = {{
    {"CRV", true, 1, 26500.0, "Cash recovery collected against sales invoice {INV1}", "08-12 14:00:00"},
    {"BRV", true, 2, 40000.0, "Online bank deposit clearance in Crescent Commercial Bank against {INV2}",
     "08-14 17:30:00"},
    {"CPV", false, 1, 50000.0, "Cash advance payment for shipment order {PUR1}", "08-02 11:00:00"},
    {"BPV", false, 2, 75000.0, "Bank cross-cheque payment against purchase bill {PUR2}", "08-06 15:30:00"},
    {"JV", true, 6, 2500.0, "Special statutory promotional discount credit adjustment", "08-17 18:00:00"},
}};

// ---------------------------------------------------------------- helpers

std::string four(int n) {
    // Pads with zeros to four digits, so 1 becomes "0001". A larger number keeps its further
    // digits, and snprintf cuts the text at the buffer's end instead of writing past it.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// A demo document time: local wall-clock time in the demo year, stored as the
// database stores its own timestamps (UTC text) with buckets of the local date.
struct DemoTime {
    // UTC text, while the buckets beside it are local. With a clock five hours ahead of UTC, 11:20
    // local is stored here as 06:20.
    std::string created_at;
    timeutil::TimeBuckets buckets;
};

// Reads the fields at fixed places, lets the C library turn the local time into an instant, then
// derives both the UTC text and the local buckets from that one instant, so the two cannot
// disagree.
DemoTime demo_time(int year, const char* md_hms) {
    // "MM-DD HH:MM:SS": two digits at each place.
    const std::string_view text(md_hms);
    // Answers the fallback when the text ends before the two digits, and also when no digit stands
    // there, because from_chars then leaves n untouched. A text with the date alone thus means
    // midnight.
    const auto two = [&](std::size_t at, int otherwise) {
        int n = otherwise;
        if (at + 2 <= text.size()) std::from_chars(text.data() + at, text.data() + at + 2, n);
        return n;
    };
    const int month = two(0, 1), day = two(3, 1), hour = two(6, 0), minute = two(9, 0), second = two(12, 0);
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0, so August 2025 is 125 and 7.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value has mktime work out whether daylight saving applies on that date. A fixed 0
    // would shift summer times by an hour in zones that use it.
    tm.tm_isdst = -1;
    ::tzset();
    // mktime reads the fields as local time, in the zone tzset has just refreshed from the
    // environment.
    const std::time_t t = ::mktime(&tm);
    const auto tp = timeutil::Clock::from_time_t(t);
    return DemoTime{timeutil::format_ymd_hms(timeutil::to_utc(tp)), timeutil::time_buckets(timeutil::to_local(tp))};
}

// Joins without checking, so the month-day must already be in "MM-DD" form: 2027 and "06-30" give
// "2027-06-30".
std::string date_in(int year, const char* md) { return std::to_string(year) + "-" + md; }

// Replaces each "{KEY}" wherever it occurs. A token without an entry in the map stays in the text
// as it is.
std::string substitute(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        const std::string token = "{" + key + "}";
        // Each search starts again from the front of the text, so a value must not contain its own
        // token or the loop would never end. The document numbers passed in hold no braces.
        for (auto pos = text.find(token); pos != std::string::npos; pos = text.find(token))
            text.replace(pos, token.size(), value);
    }
    return text;
}

// Finds or writes demo rows by their fixed keys.
class DemoWriter {
public:
    // Prepares both statements at once, so demo_rows must already exist when a writer is made.
    explicit DemoWriter(db::Database& db)
        : db_(db),
          find_mark_(db.prepare("SELECT row_id FROM demo_rows WHERE table_name = ?1 AND demo_key = ?2")),
          put_mark_(db.prepare("INSERT OR REPLACE INTO demo_rows (table_name, demo_key, row_id) VALUES (?1, ?2, ?3)")) {
    }

    // The id of the marked row when it still exists; otherwise runs `insert`
    // (a prepared INSERT with its parameters bound), marks the new row and
    // answers its id.
    template <class Bind>
    std::int64_t ensure(const char* table, const std::string& key, const char* insert_sql, Bind bind) {
        // The statement is shared by successive calls, and the last one may have left it standing
        // on a row; it has to be reset before it can take new values.
        find_mark_.reset();
        find_mark_.bind(1, table).bind(2, key);
        if (find_mark_.step()) {
            // A mark alone is not enough, because the user may have deleted the row since. Only
            // when the row is still there is its id answered; otherwise the insert below writes it
            // anew.
            const std::int64_t id = find_mark_.get_i64(0);
            // A table name cannot be a bound parameter, so it is joined into the SQL. It must stay
            // a literal from this code and never come from input.
            auto exists = db_.prepare(std::string("SELECT 1 FROM ") + table + " WHERE id = ?1");
            exists.bind(1, id);
            if (exists.step()) return id;
        }
        auto st = db_.prepare(insert_sql);
        bind(st);
        st.run();
        // Read before the mark is written: demo_rows is an ordinary table with row ids of its own,
        // so inserting the mark would change the last insert id.
        const std::int64_t id = db_.last_insert_rowid();
        put_mark_.reset();
        // The insert replaces a mark with the same key, so a row written again after the user
        // deleted it gets its new id recorded in place of the stale one.
        put_mark_.bind(1, table).bind(2, key).bind(3, id);
        put_mark_.run();
        return id;
    }

private:
    // Held by reference, so the connection must outlive the writer.
    db::Database& db_;
    db::Statement find_mark_;
    db::Statement put_mark_;
};

// Asks SQLite's own schema table. A view of that name does not count, and the name is compared
// with its letter case.
bool table_exists(db::Database& db, const char* name) {
    auto st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    st.bind(1, name);
    return st.step();
}

}  // namespace

// Writes parents before the rows that refer to them, passing ids along in arrays that run parallel
// to the data: suppliers, stores and people first, then items and batches, then purchases,
// invoices, vouchers and returns. A second run goes through the same steps but gets the existing
// ids back from ensure. It answers true whenever it finishes; a failure leaves by exception.
bool load_demo_pharma_data() {
    // Read once, so that all dates and numbers of a run share a year even across midnight on New
    // Year's Eve. It affects only rows inserted now: a row found by its mark keeps the year it was
    // first loaded in.
    const int year = timeutil::local_now().year;
    db::Database db = db::open_database();
    // The write lock is taken before the first mark is read. With a later lock, two loads at the
    // same time could both find no mark and both set out to write the same row.
    db::Transaction tx(db, db::Begin::Immediate);
    // Must come before the writer is made, whose statements name this table. SQLite creates tables
    // inside the transaction too, so the table appears only with the commit.
    db.exec(kMarkTable);
    DemoWriter w(db);

    // Index i here is the row at index i of the data, which is the 1-based reference minus one.
    std::array<std::int64_t, kSuppliers.size()> suppliers{};
    for (std::size_t i = 0; i < kSuppliers.size(); ++i) {
        const auto& s = kSuppliers[i];
        suppliers[i] = w.ensure("suppliers", "supplier-" + std::to_string(i + 1),
                                "INSERT INTO suppliers (name, contact) VALUES (?1, ?2)",
                                [&](db::Statement& st) { st.bind(1, s.name).bind(2, s.contact); });
    }

    std::array<std::int64_t, kStores.size()> stores{};
    for (std::size_t i = 0; i < kStores.size(); ++i) {
        const auto& s = kStores[i];
        const std::string license = "DSL-WH-" + std::to_string(year) + "-" + s.license_code;
        stores[i] = w.ensure("stores", "store-" + std::to_string(i + 1),
                             "INSERT INTO stores (name, location, store_type, drug_license, license_expiry, is_active) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, 1)",
                             [&](db::Statement& st) {
                                 st.bind(1, s.name)
                                     .bind(2, s.location)
                                     .bind(3, s.type)
                                     .bind(4, license)
                                     .bind(5, date_in(year + 2, "12-31"));
                             });
    }

    std::array<std::int64_t, kSalesmen.size()> salesmen{};
    for (std::size_t i = 0; i < kSalesmen.size(); ++i) {
        const auto& s = kSalesmen[i];
        salesmen[i] = w.ensure("salesmen", "salesman-" + std::to_string(i + 1),
                               "INSERT INTO salesmen (name, phone, commission_rate) VALUES (?1, ?2, ?3)",
                               [&](db::Statement& st) { st.bind(1, s.name).bind(2, s.phone).bind(3, s.commission); });
    }

    std::array<std::int64_t, kBookers.size()> bookers{};
    for (std::size_t i = 0; i < kBookers.size(); ++i) {
        const auto& b = kBookers[i];
        bookers[i] =
            w.ensure("bookers", "booker-" + std::to_string(i + 1), "INSERT INTO bookers (name, phone) VALUES (?1, ?2)",
                     [&](db::Statement& st) { st.bind(1, b.name).bind(2, b.phone); });
    }

    // The ids are not collected, because the demo documents below carry the customer's name and
    // not an id.
    for (std::size_t i = 0; i < kCustomers.size(); ++i) {
        const auto& c = kCustomers[i];
        // The invoice loop builds the licence with the same expression, so a change here has to be
        // made there too, or the invoice would show another licence than its customer.
        const std::string license =
            std::string("DSL-") + c.district + "-" + std::to_string(year + c.license_year_offset) + "-" + c.serial;
        w.ensure("customers", "customer-" + std::to_string(i + 1),
                 "INSERT INTO customers (code, name, phone, address, town, route, credit_limit, drug_license, "
                 "license_expiry, ntn_strn, cnic, is_filer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                 [&](db::Statement& st) {
                     // Customer codes run from "DEMO-0001" to "DEMO-0010".
                     st.bind(1, "DEMO-" + four(static_cast<int>(i + 1)))
                         .bind(2, c.name)
                         .bind(3, c.phone)
                         .bind(4, c.address)
                         .bind(5, c.town)
                         .bind(6, c.route)
                         .bind(7, c.credit_limit)
                         .bind(8, license)
                         .bind(9, date_in(year + c.expiry_year_offset, c.expiry_md))
                         .bind(10, c.ntn)
                         .bind(11, c.cnic)
                         .bind(12, c.is_filer);
                 });
    }

    std::array<std::int64_t, kItems.size()> items{};
    std::array<std::int64_t, kItems.size()> batches{};
    // Batch number and expiry are kept beside the ids because purchase lines store both as text
    // instead of pointing to the batch.
    std::array<std::string, kItems.size()> batch_numbers{};
    std::array<std::string, kItems.size()> expiries{};
    const std::string yy = std::to_string(year % 100);
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        const auto& it = kItems[i];
        // The family counts from 1, hence the minus one; the references to suppliers and items
        // work alike.
        const std::string name = std::string(kBrands[static_cast<std::size_t>(it.family - 1)]) + " " + it.name_tail;
        items[i] = w.ensure(
            "items", std::string("item-") + it.sku,
            "INSERT INTO items (name, sku, unit, supplier_id, base_price, generic_name, strength, trade_price, "
            "retail_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            [&](db::Statement& st) {
                st.bind(1, name)
                    .bind(2, std::string("DEMO-") + it.sku)
                    .bind(3, it.unit)
                    .bind(4, suppliers[static_cast<std::size_t>(it.supplier - 1)])
                    .bind(5, it.base)
                    .bind(6, it.generic)
                    .bind(7, it.strength)
                    .bind(8, it.trade)
                    .bind(9, it.retail);
            });
        // For the first item loaded in 2025 this is "B-VEX1101-25": three letters of the brand,
        // the SKU and the year's last two digits.
        batch_numbers[i] =
            "B-" + std::string(kBrands[static_cast<std::size_t>(it.family - 1)]).substr(0, 3) + it.sku + "-" + yy;
        expiries[i] = date_in(year + it.expiry_year_offset, it.expiry_md);
        // One batch per item, in the first store. Its mark is filed under "batches", which is how
        // the purge tells it from batches the user added to a demo item.
        batches[i] = w.ensure("batches", std::string("batch-") + it.sku,
                              "INSERT INTO batches (item_id, store_id, batch_number, expiry_date, quantity, "
                              "purchase_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              [&](db::Statement& st) {
                                  st.bind(1, items[i])
                                      .bind(2, stores[0])
                                      .bind(3, batch_numbers[i])
                                      .bind(4, expiries[i])
                                      .bind(5, it.quantity)
                                      .bind(6, it.base);
                              });
    }

    const std::string y = std::to_string(year);
    std::array<std::int64_t, kPurchases.size()> purchases{};
    std::array<std::string, kPurchases.size()> purchase_numbers{};
    for (std::size_t i = 0; i < kPurchases.size(); ++i) {
        const auto& p = kPurchases[i];
        purchase_numbers[i] = "PUR-" + y + "-" + four(static_cast<int>(i + 1));
        // The local time of the data row is converted once and its UTC text stored.
        const DemoTime t = demo_time(year, p.when);
        purchases[i] = w.ensure("purchases", "purchase-" + std::to_string(i + 1),
                                "INSERT INTO purchases (purchase_number, supplier_id, store_id, total_amount, status, "
                                "created_at) VALUES (?1, ?2, ?3, ?4, 'RECEIVED', ?5)",
                                [&](db::Statement& st) {
                                    st.bind(1, purchase_numbers[i])
                                        .bind(2, suppliers[static_cast<std::size_t>(p.supplier - 1)])
                                        .bind(3, stores[0])
                                        .bind(4, p.total)
                                        .bind(5, t.created_at);
                                });
    }
    for (std::size_t i = 0; i < kPurchaseLines.size(); ++i) {
        const auto& l = kPurchaseLines[i];
        // One index serves the item's id, batch number and expiry, so a line cannot mix the
        // details of two items.
        const auto item = static_cast<std::size_t>(l.item - 1);
        w.ensure("purchase_items", "purchase-line-" + std::to_string(i + 1),
                 "INSERT INTO purchase_items (purchase_id, item_id, batch_number, expiry_date, quantity, "
                 "purchase_price, total_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                 [&](db::Statement& st) {
                     st.bind(1, purchases[static_cast<std::size_t>(l.purchase - 1)])
                         .bind(2, items[item])
                         .bind(3, batch_numbers[item])
                         .bind(4, expiries[item])
                         .bind(5, l.quantity)
                         .bind(6, l.price)
                         .bind(7, l.total);
                 });
    }

    // The demo invoices are the first administrator's.
    std::optional<std::int64_t> creator;
    // Stands in for the user name in the hash when no administrator exists; the creator then stays
    // empty.
    std::string operator_name = "admin";
    {
        // The lowest id counts as the first administrator. Without the ORDER BY the choice among
        // several would be left to SQLite.
        auto st = db.prepare("SELECT id, username FROM users WHERE role = 'admin' ORDER BY id LIMIT 1");
        if (st.step()) {
            creator = st.get_i64(0);
            operator_name = st.get_text(1);
        }
    }

    std::array<std::int64_t, kInvoices.size()> invoices{};
    std::array<std::string, kInvoices.size()> invoice_numbers{};
    for (std::size_t i = 0; i < kInvoices.size(); ++i) {
        const auto& v = kInvoices[i];
        const auto& c = kCustomers[static_cast<std::size_t>(v.customer - 1)];
        invoice_numbers[i] = "INV-" + y + "-" + four(static_cast<int>(i + 1));
        const DemoTime t = demo_time(year, v.when);
        const std::string license =
            std::string("DSL-") + c.district + "-" + std::to_string(year + c.license_year_offset) + "-" + c.serial;
        // Takes the same number, name, net amount and time text that the insert below stores. They
        // have to be computed before it and used unchanged, since a hash over other values would
        // not match the row.
        const std::string digest =
            security::vault_integrity_hash(invoice_numbers[i], c.name, v.net, t.created_at, operator_name);
        // The demo invoices are written as posted (the literal 1 in the SQL), while the printed
        // flag comes from the data row.
        invoices[i] = w.ensure(
            "invoices", "invoice-" + std::to_string(i + 1),
            "INSERT INTO invoices (invoice_number, customer_name, salesman_id, booker_id, store_id, total_amount, "
            "tax_amount, discount_amount, net_amount, created_by, created_at, is_posted, is_printed, payment_method, "
            "paid_amount, due_balance, customer_cnic, customer_ntn, customer_dsl, is_filer, integrity_hash, "
            "created_hour, created_day, created_week, created_month, created_quarter, created_year) VALUES (?1, ?2, "
            "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 1, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, "
            "?24, ?25, ?26)",
            [&](db::Statement& st) {
                st.bind(1, invoice_numbers[i])
                    .bind(2, c.name)
                    .bind(3, salesmen[static_cast<std::size_t>(v.salesman - 1)])
                    .bind(4, bookers[static_cast<std::size_t>(v.booker - 1)])
                    .bind(5, stores[0])
                    .bind(6, v.total)
                    .bind(7, v.tax)
                    .bind(8, v.discount)
                    .bind(9, v.net)
                    .bind(10, creator)
                    .bind(11, t.created_at)
                    .bind(12, v.printed)
                    .bind(13, v.method)
                    .bind(14, v.paid)
                    .bind(15, v.due)
                    .bind(16, c.cnic)
                    .bind(17, c.ntn)
                    .bind(18, license)
                    .bind(19, c.is_filer)
                    .bind(20, digest)
                    .bind(21, t.buckets.hour)
                    .bind(22, t.buckets.day)
                    .bind(23, t.buckets.week)
                    .bind(24, t.buckets.month)
                    .bind(25, t.buckets.quarter)
                    .bind(26, t.buckets.year);
            });
    }
    // Prices, discounts and totals are stored as listed; nothing is recalculated from the item's
    // current trade price.
    for (std::size_t i = 0; i < kInvoiceLines.size(); ++i) {
        const auto& l = kInvoiceLines[i];
        const auto item = static_cast<std::size_t>(l.item - 1);
        w.ensure("invoice_items", "invoice-line-" + std::to_string(i + 1),
                 "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, "
                 "disc1_rate, disc2_rate, total_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                 [&](db::Statement& st) {
                     st.bind(1, invoices[static_cast<std::size_t>(l.invoice - 1)])
                         .bind(2, items[item])
                         .bind(3, batches[item])
                         .bind(4, l.quantity)
                         .bind(5, l.bonus)
                         .bind(6, l.price)
                         .bind(7, l.disc1)
                         .bind(8, l.disc2)
                         .bind(9, l.total);
                 });
    }

    // The keys are the text between the braces in the voucher descriptions. A description that
    // quotes another document needs an entry here, or its placeholder would be stored as it
    // stands.
    const std::map<std::string, std::string> numbers = {{"INV1", invoice_numbers[0]},
                                                        {"INV2", invoice_numbers[1]},
                                                        {"PUR1", purchase_numbers[0]},
                                                        {"PUR2", purchase_numbers[1]}};
    for (std::size_t i = 0; i < kVouchers.size(); ++i) {
        const auto& v = kVouchers[i];
        // The type alone tells the numbers of a year apart, as in CRV-2025-0001 and JV-2025-0001.
        const std::string number = std::string(v.type) + "-" + y + "-0001";
        const std::string party = v.customer ? kCustomers[static_cast<std::size_t>(v.party - 1)].name
                                             : kSuppliers[static_cast<std::size_t>(v.party - 1)].name;
        const DemoTime t = demo_time(year, v.when);
        // Hashed over the voucher's own number, party, amount and time, with the fixed name
        // "ADMIN" where the invoices use the administrator's user name.
        const std::string digest = security::vault_integrity_hash(number, party, v.amount, t.created_at, "ADMIN");
        w.ensure("vouchers", "voucher-" + std::to_string(i + 1),
                 "INSERT INTO vouchers (voucher_number, voucher_type, party_name, amount, description, status, "
                 "created_at, integrity_hash, created_hour, created_day, created_week, created_month, "
                 "created_quarter, created_year) VALUES (?1, ?2, ?3, ?4, ?5, 'POSTED', ?6, ?7, ?8, ?9, ?10, ?11, "
                 "?12, ?13)",
                 [&](db::Statement& st) {
                     st.bind(1, number)
                         .bind(2, v.type)
                         .bind(3, party)
                         .bind(4, v.amount)
                         .bind(5, substitute(v.description, numbers))
                         .bind(6, t.created_at)
                         .bind(7, digest)
                         .bind(8, t.buckets.hour)
                         .bind(9, t.buckets.day)
                         .bind(10, t.buckets.week)
                         .bind(11, t.buckets.month)
                         .bind(12, t.buckets.quarter)
                         .bind(13, t.buckets.year);
                 });
    }

    // One sales return against the second invoice and one purchase return.
    {
        // The 32nd item, SKU 1900083; minus one because the arrays count from 0.
        const auto item = static_cast<std::size_t>(32 - 1);
        const DemoTime t = demo_time(year, "08-15 12:00:00");
        // The header comes first, as its id is needed by the line. It goes to the second store,
        // the returns warehouse.
        const std::int64_t ret =
            w.ensure("sales_returns", "sales-return-1",
                     "INSERT INTO sales_returns (return_number, invoice_id, customer_name, salesman_id, store_id, "
                     "total_amount, reason, created_at) VALUES (?1, ?2, ?3, ?4, ?5, 1850.0, "
                     "'Batch near expiry replacement request', ?6)",
                     [&](db::Statement& st) {
                         st.bind(1, "SR-" + y + "-0001")
                             .bind(2, invoices[1])
                             .bind(3, kCustomers[1].name)
                             .bind(4, salesmen[1])
                             .bind(5, stores[1])
                             .bind(6, t.created_at);
                     });
        // The total is written out by hand: 5 x 276.25 = 1381.25, at the item's trade price.
        w.ensure("sales_return_items", "sales-return-line-1",
                 "INSERT INTO sales_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) "
                 "VALUES (?1, ?2, ?3, 5, 276.25, 1381.25)",
                 [&](db::Statement& st) { st.bind(1, ret).bind(2, items[item]).bind(3, batches[item]); });
    }
    {
        const DemoTime t = demo_time(year, "08-11 14:00:00");
        const std::int64_t ret =
            w.ensure("purchase_returns", "purchase-return-1",
                     "INSERT INTO purchase_returns (return_number, supplier_id, store_id, total_amount, reason, "
                     "created_at) VALUES (?1, ?2, ?3, 2400.0, 'Damaged carton packaging return to manufacturer', ?4)",
                     [&](db::Statement& st) {
                         st.bind(1, "PR-" + y + "-0001").bind(2, suppliers[0]).bind(3, stores[1]).bind(4, t.created_at);
                     });
        // Gives back 8 units of the first item at its base price of 250.0, which makes 2000.0.
        w.ensure("purchase_return_items", "purchase-return-line-1",
                 "INSERT INTO purchase_return_items (return_id, item_id, batch_id, quantity, unit_price, total_price) "
                 "VALUES (?1, ?2, ?3, 8, 250.0, 2000.0)",
                 [&](db::Statement& st) { st.bind(1, ret).bind(2, items[0]).bind(3, batches[0]); });
    }

    // Rows and marks become permanent together here, so no demo row can be left without the mark a
    // purge needs to find it.
    tx.commit();
    return true;
}

namespace {

// A demo table the purge deletes from, and the column that names its rows
// to the clerk when one is kept.
struct PurgedTable {
    const char* table;
    // Joined into SQL as a column name, so it must be a real column of that table.
    const char* label;
};

// Documents first, each header alone: its lines go with it (ON DELETE
// CASCADE), and a header the database refuses to delete keeps its lines, so
// a document is removed or kept whole. Then what they refer to.
constexpr std::array<PurgedTable, 12> kPurgeOrder = {{
    {"sales_returns", "return_number"},
    {"purchase_returns", "return_number"},
    {"invoices", "invoice_number"},
    {"purchases", "purchase_number"},
    {"vouchers", "voucher_number"},
    {"batches", "batch_number"},
    {"items", "name"},
    {"customers", "name"},
    {"bookers", "name"},
    {"salesmen", "name"},
    {"stores", "name"},
    {"suppliers", "name"},
}};

// These tables are absent from the purge order because their rows are not deleted one by one.
// Their marks are cleared afterwards by checking which ids still exist.
constexpr std::array<const char*, 4> kLineTables = {"sales_return_items", "purchase_return_items", "invoice_items",
                                                    "purchase_items"};

// Whether a document or voucher still names the customer (supplier) with id
// ?1: a name in other letter case names it too, as the ledger reads names.
#define ORVANTA_NAMED_IN(table, column) \
    " EXISTS (SELECT 1 FROM " table " WHERE " ORVANTA_SAME_PARTY(column, "c.name") ")"
// Invoices, sales returns and vouchers hold the customer as text, which no foreign key guards, so
// each is searched by name. The table and column must be string literals, as the macro joins them
// at compile time.
constexpr const char* kCustomerNamedSql = "SELECT 1 FROM customers c WHERE c.id = ?1 AND ("  //
    ORVANTA_NAMED_IN("invoices", "customer_name") " OR"                                      //
    ORVANTA_NAMED_IN("sales_returns", "customer_name") " OR"                                 //
    ORVANTA_NAMED_IN("vouchers", "party_name") ")";
#undef ORVANTA_NAMED_IN
// Only vouchers are searched, because purchases and purchase returns carry a supplier_id instead
// of a name.
constexpr const char* kSupplierNamedSql =
    "SELECT 1 FROM suppliers s WHERE s.id = ?1 AND EXISTS (SELECT 1 FROM vouchers WHERE " ORVANTA_SAME_PARTY(
        "party_name", "s.name") ")";

// Whether a row outside the foreign keys still needs the demo row: a batch
// that is not a demo row (deleting the item would take it along), or a
// document or voucher still standing that names the party.
bool needed_by_name(db::Database& db, const std::string& table, std::int64_t id) {
    // Stays null for tables that need no such lookup; for those the result of the delete alone
    // decides.
    const char* sql = nullptr;
    if (table == "items") {
        // Demo batches are left out of the test by their marks, so an item is held back here only
        // for a batch the user added.
        sql =
            "SELECT 1 FROM batches WHERE item_id = ?1 AND id NOT IN "
            "(SELECT row_id FROM demo_rows WHERE table_name = 'batches') LIMIT 1";
    } else if (table == "customers") {
        // Every demo invoice, return and voucher still standing here was
        // kept for a real row, so it keeps its customer as a real one does.
        sql = kCustomerNamedSql;
    } else if (table == "suppliers") {
        sql = kSupplierNamedSql;
    }
    if (!sql) return false;
    auto st = db.prepare(sql);
    st.bind(1, id);
    return st.step();
}

}  // namespace

// Goes through the tables in purge order, deletes each marked row that nothing else needs, drops
// its mark, and finally reports the marked rows still standing. The order matters: demo invoices
// and vouchers must be gone before customers and suppliers are tested by name, or they would hold
// back their own parties.
DemoPurgeResult purge_demo_data() {
    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);
    DemoPurgeResult result;
    // Without the table no load has been saved, so the answer is an empty list. Preparing the
    // statements below would fail on a missing table.
    if (!table_exists(db, "demo_rows")) {
        tx.commit();
        return result;
    }
    // A demo row that a real row still refers to stays (the database refuses
    // its delete, or a check above finds the name in use), and keeps its mark
    // for a later purge.
    auto unmark = db.prepare("DELETE FROM demo_rows WHERE table_name = ?1 AND row_id = ?2");
    for (const auto& purged : kPurgeOrder) {
        const std::string table = purged.table;
        // The ids are read out in full first, so that the reading statement is closed before the
        // loop deletes from the same demo_rows table.
        std::vector<std::int64_t> ids;
        {
            auto st = db.prepare("SELECT row_id FROM demo_rows WHERE table_name = ?1 ORDER BY row_id");
            st.bind(1, table);
            while (st.step()) ids.push_back(st.get_i64(0));
        }
        for (const std::int64_t id : ids) {
            // Skips the delete and the unmarking alike, so the row is tried again by a later purge
            // and appears in the kept list of this one.
            if (needed_by_name(db, table, id)) continue;
            // Steps the statement directly to get SQLite's result code, since a refused delete is
            // an expected outcome here. A constraint failure undoes that one DELETE and leaves the
            // transaction open for the rest.
            const int rc = [&] {
                auto del = db.prepare("DELETE FROM " + table + " WHERE id = ?1");
                del.bind(1, id);
                return sqlite3_step(del.handle());
            }();
            // A delete that finds no row also ends in SQLITE_DONE, so the mark of a row the user
            // had already removed is cleared too. In the other branch the mask cuts an extended
            // code to its basic one: a foreign key refusal is 787, and 787 & 0xFF is 19,
            // SQLITE_CONSTRAINT.
            if (rc == SQLITE_DONE) {
                unmark.reset();
                unmark.bind(1, table).bind(2, id);
                unmark.run();
            } else if ((rc & 0xFF) != SQLITE_CONSTRAINT) {
                // Any other code, such as a disk error, says nothing about whether the row is in
                // use. The purge stops before its commit rather than report the row as kept.
                throw db::DbError(db::error_text(db.handle(), rc));
            }
        }
    }
    // Lines went with their documents; a kept document's lines keep their marks.
    for (const char* lines : kLineTables)
        db.prepare(std::string("DELETE FROM demo_rows WHERE table_name = ?1 AND row_id NOT IN (SELECT id FROM ") +
                   lines + ")")
            .bind(1, lines)
            .run();

    // Runs after the deletes and inside the same transaction, so the marks left now are exactly
    // those of the kept rows. The join passes over a mark whose row does not exist.
    for (const auto& purged : kPurgeOrder) {
        auto st = db.prepare(std::string("SELECT t.id, t.") + purged.label + " FROM demo_rows d JOIN " + purged.table +
                             " t ON t.id = d.row_id WHERE d.table_name = ?1 ORDER BY t.id");
        st.bind(1, purged.table);
        while (st.step()) {
            KeptDemoRow row{purged.table, st.get_i64(0), {}};
            // A row whose label cannot be read is still listed, by its id: row 17 appears as
            // "#17".
            if (!st.read(1, row.name)) row.name = "#" + std::to_string(row.id);
            result.kept.push_back(std::move(row));
        }
    }
    // Comes after the list is read, so the answer describes the very state that is saved.
    tx.commit();
    return result;
}

// Does not touch the rows of load_demo_pharma_data; those are removed by purge_demo_data through
// their marks.
bool purge_sample_mock_data() {
    // This system never wrote an older sample set, so any row matching such a
    // set's names would be the user's own: nothing is deleted.
    db::Database db = db::open_database();
    return true;
}

}  // namespace orvanta::settings
