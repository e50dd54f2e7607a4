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
    // A copy of the list, in order.
    std::vector<AccountInfo> getAccountList() const {
        std::vector<AccountInfo> out;
        for (const auto& a : accounts_) out.push_back(*a);
        return out;
    }
    void clear() { accounts_.clear(); }

private:
    std::vector<std::unique_ptr<AccountInfo>> accounts_;
};
