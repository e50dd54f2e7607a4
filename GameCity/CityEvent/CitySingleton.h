#pragma once

// Holder of the city's process-wide instance: the instance stores itself on construction and
// clears itself on destruction. Misuse is reported by a city assertion and execution goes on.

#include "GameCity/CityUtils/CityAssert.h"

template <typename T>
class CitySingleton {
public:
    static T* ms_Singleton;

    static T* Instance() {
        if (ms_Singleton == nullptr) CITY_ASSERT("GameCity/CityEvent/CitySingleton", "Instance");
        return ms_Singleton;
    }

protected:
    CitySingleton() {
        if (ms_Singleton != nullptr) CITY_ASSERT("GameCity/CityEvent/CitySingleton", "CitySingleton");
        ms_Singleton = static_cast<T*>(this);
    }
    ~CitySingleton() {
        if (ms_Singleton == nullptr) {
            CITY_ASSERT("GameCity/CityEvent/CitySingleton", "~CitySingleton");
            return;
        }
        // A second instance took the place; the first one's end must not clear it.
        if (ms_Singleton == static_cast<T*>(this)) ms_Singleton = nullptr;
    }
    CitySingleton(const CitySingleton&) = delete;
    CitySingleton& operator=(const CitySingleton&) = delete;
};

template <typename T>
T* CitySingleton<T>::ms_Singleton = nullptr;
