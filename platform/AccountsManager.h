#pragma once

// The saved login accounts the start scene offers. Nothing fills, loads or saves the list here.

#include <memory>
#include <string>
#include <vector>

struct AccountInfo {
    std::string account;
    std::string password;
    bool valid = false;
};

class AccountsManager {
public:
    static AccountsManager s_Instance;

    ~AccountsManager() { clear(); }

    void init() {}
    void ReadAccountInfo() {}
    void SaveAccountInfo() {}
    void AddAccount(const std::string&, const std::string&) {}
    void ModifyCurAccount(const std::string&, const std::string&) {}
    void removeAccount(int) {}
    // The first valid entry, or null.
    const AccountInfo* getValideAccount() const;
    void clear() { accounts_.clear(); }

private:
    std::vector<std::unique_ptr<AccountInfo>> accounts_;
};
