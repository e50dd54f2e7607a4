#include "data/shop/CStoreDataInfoMgr.h"

CStoreDataInfoMgr* CStoreDataInfoMgr::s_pInstance = nullptr;

CStoreDataInfoMgr* CStoreDataInfoMgr::Instance() {
    if (s_pInstance == nullptr) s_pInstance = new CStoreDataInfoMgr();
    return s_pInstance;
}

void CStoreDataInfoMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

CStoreDataInfoMgr::CStoreDataInfoMgr() = default;
CStoreDataInfoMgr::~CStoreDataInfoMgr() = default;

void CStoreDataInfoMgr::Clear() { m_shopTypes.clear(); }

int CStoreDataInfoMgr::getShopTypeByID(int id) const {
    auto it = m_shopTypes.find(id);
    return it != m_shopTypes.end() ? it->second : 0;
}
