#pragma once

// Where the player is: the public address, country, region and coordinates the address
// servers report, and the server match area; and the country questions many screens ask.

#include <string>

class QuaryDataManager {
public:
    static constexpr int kFlagRowSuffix = 10103;
    static constexpr const char* kDefaultFlag = "flag_01.png";

    static QuaryDataManager s_Instance;

    // The country index of the first table row keyed by the country (byte-exact); 0 for none.
    int getCountryIndex() const;
    // The accelerator service's name of the country; "" for none.
    std::string getCountryNetpasName() const;
    // The flag picture of a country index, else that of index 0, else the default picture
    // (shown by ui/store/CountryFlags.h).
    std::string getCountryFlag(int index) const;
    void setCountryCode(const std::string& code) { m_strCountryCode = code; }

    std::string m_strClientIP;
    std::string m_strCountry;
    std::string m_strCountryCode;
    std::string m_strRegion;
    float m_fLongitude = 0.0f;
    float m_fLatitude = 0.0f;
    int m_iMatchArea = -1;
};
