#pragma once
// The game's identity as the promotion code sees it.
#include <string>

class AGameUtils {
public:
    static std::string PRODUCT_NAME;
    // The developer name of the last configuration read in stage Local or Global ("DN").
    static std::string MORE_APPS_DN;
    // The application identifier the platform reports; "" when it reports none.
    static std::string PACKAGE_NAME();
    // The pass phrase of the promotion documents. It is a build setting (content settings,
    // overridable per run), read when needed so that it is neither written in code nor kept in a
    // static; never log it.
    static std::string Cipher_Passwords();
};
