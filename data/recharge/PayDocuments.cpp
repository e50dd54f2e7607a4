// The JSON documents handed to the platform SDK's pay call.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/Neighbours.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Strings end at their first zero byte.
void put(JsonWriter& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str());
}
void put(JsonWriter& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}

data::DeviceNeighbour& payDevice() { return data::Neighbour<data::DeviceNeighbour>::get(); }
const std::string& roleId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

}  // namespace

// A memo the server already put in the order is passed on untouched; the object of six fields is
// built only when the order has none. Both pay documents embed the result as a string value, so
// its quotes arrive escaped, as JSON text inside JSON.
std::string RechargeManager::GenerateMemoJsonStr(pto::recharge::CPOrder& order) {
    if (order.has_memo()) return order.memo();
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    put(w, "productId", order.productid());
    put(w, "cpOrder", order.cporder());
    put(w, "payIndex", order.payindex());
    put(w, "productNums", order.productnums());
    put(w, "channel", order.channel());
    put(w, "guid", order.guid());
    w.EndObject();
    return buffer.GetString();
}

std::string RechargeManager::GenerateAndroidPayJsonStr(pto::recharge::CPOrder& order) {
    // A copy, so the lower-casing below leaves the order's own proid as it came.
    std::string proid = order.proid().c_str();
    if (payDevice().getPackageName() == payDevice().overseaAndroidPackageName()) {
        // Plain A to Z only: "Gem_A1" becomes "gem_a1", and digits, signs and non-ASCII bytes
        // stay.
        for (char& c : proid)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string memo = GenerateMemoJsonStr(order);
    engine::log("memo length: %zu", memo.size());
    // Read from the held reply, not from the order, so m_pendingOrder must still be set when this
    // runs; without one the field goes out empty.
    const std::string vq2param = m_pendingOrder ? m_pendingOrder->vq2param() : std::string();
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    put(w, "uid", order.account());
    put(w, "roleId", roleId());
    put(w, "proId", proid);
    put(w, "proName", order.productname());
    // Quantity and price are JSON strings here, a price of 499 giving "499"; the iOS document
    // writes both as numbers. The order's own count travels in a generated memo as productNums.
    put(w, "proNum", std::string("1"));
    put(w, "price", std::to_string(order.price()));
    put(w, "order", order.cporder());
    put(w, "areaId", std::to_string(order.areaid()));
    put(w, "vq2param", vq2param);
    put(w, "memo", memo);
    w.EndObject();
    return buffer.GetString();
}

// Unlike the Android document, this one carries the app version, keeps the case of proid and needs
// no pending reply.
std::string RechargeManager::GenerateIOSPayJsonStr(pto::recharge::CPOrder& order) {
    const std::string memo = GenerateMemoJsonStr(order);
    engine::log("memo length: %zu", memo.size());
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    put(w, "uid", order.account());
    put(w, "roleId", roleId());
    put(w, "appVersion", payDevice().getVersionString());
    put(w, "areaId", std::to_string(order.areaid()));
    put(w, "proId", order.proid());
    put(w, "proNum", 1);
    put(w, "price", order.price());
    put(w, "memo", memo);
    w.EndObject();
    return buffer.GetString();
}

void RechargeManager::VQUnionPay(pto::recharge::CPOrder& order) {
    const std::string document = GenerateAndroidPayJsonStr(order);
    engine::log("payJson length: %zu", document.size());
    payDevice().pay(document);
}
