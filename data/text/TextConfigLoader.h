#pragma once

// UI text of a numeric text id, already in the current language (the table loader put it there).

class TextConfigLoader {
public:
    // The record's text, or " " when the id has no row; valid while the tables are loaded.
    const char* getTextByID(int id) const;
    // The record's text, or null when the id has no row.
    const char* findTextByID(int id) const;

    static TextConfigLoader s_pInstance;
};
