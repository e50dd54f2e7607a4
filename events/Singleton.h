#pragma once

// Holder of a process-wide instance. The instance stores itself here when it is created and
// clears the pointer when it is destroyed; code reaches it as Singleton<T>::ms_Singleton.
template <typename T>
class Singleton {
public:
    static T* ms_Singleton;
};

template <typename T>
T* Singleton<T>::ms_Singleton = nullptr;
