#pragma once
#include "bank/CheckPrimitives.h"

// One check-digit method: true when the account passes. A method that accepts the account only
// in a transformed form writes that form back through CheckInput::account.
using CheckHandler = bool (*)(CheckInput& in);

extern const CheckHandler kMethods00To49[50];
extern const CheckHandler kMethods50To99[50];
extern const CheckHandler kMethodsA[10];
extern const CheckHandler kMethodsB[10];
extern const CheckHandler kMethodsC[10];
extern const CheckHandler kMethodsD[10];
extern const CheckHandler kMethodsE[5];

// True when a rule the Bundesbank introduced with effect from the day after year-month-day
// applies, judged by CheckDateToday().
bool RuleInForce(int year, int month, int day);

// Methods that other methods name as their variants.
bool Method00(CheckInput& in);
bool Method01(CheckInput& in);
bool Method02(CheckInput& in);
bool Method03(CheckInput& in);
bool Method04(CheckInput& in);
bool Method05(CheckInput& in);
bool Method06(CheckInput& in);
bool Method07(CheckInput& in);
bool Method10(CheckInput& in);
bool Method15(CheckInput& in);
bool Method17(CheckInput& in);
// Method 17's check digit: (sum − 1) mod 11 taken from 10, 0 for remainder 0.
int Method17Digit(int sum);
bool Method18(CheckInput& in);
bool Method19(CheckInput& in);
bool Method20(CheckInput& in);
bool Method21(CheckInput& in);
bool Method22(CheckInput& in);
bool Method27(CheckInput& in);
bool Method29(CheckInput& in);
bool Method32(CheckInput& in);
bool Method33(CheckInput& in);
bool Method52(CheckInput& in);
bool Method53(CheckInput& in);
bool Method58(CheckInput& in);
bool Method63(CheckInput& in);
bool Method68(CheckInput& in);
bool Method75(CheckInput& in);
bool Method93(CheckInput& in);
bool Method95(CheckInput& in);

// Accounts whose third position is 9 (ledger accounts) in methods 51, 73, 80, 81, 84, 86, 87, A8.
bool LedgerAccountCheck(const CheckInput& in);

// Method 00 over a digit sequence longer than ten (positions 2–9 extended by a constant).
bool Method00Extended(const CheckInput& in, const char* constant, int firstPosition);

// True when the account may be shifted left by places (its text leaves room for them).
bool CanShift(const CheckInput& in, int places);
