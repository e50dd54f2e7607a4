/*
 * Wraps the text by reference in a record that lives only for the post, and logs it when post
 * answers false.
 */
#include "data/StoreTips.h"

#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/base/Log.h"

namespace data {

bool showTip(engine::doors::Key key, const std::string& text) {
    if (StoreNotices<StoreTipNotice>::post(key, {text})) return true;
    engine::log("store tips: no scene showed the tip \"%s\"", text.c_str());
    return false;
}

}  // namespace data
