#pragma once
// Argument record of the first-run wizard: the company profile.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

struct FirstRunWizardData {
    std::string company_name;
    std::string company_urdu_name;
    std::string business_type;
    std::string ntn_strn;
    std::string drug_license;
    std::string phone;
    std::string address;
    std::string owner_signature;
    std::string invoice_terms;
    std::string guidelines;
};

}  // namespace orvanta
