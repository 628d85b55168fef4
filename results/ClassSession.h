#pragma once
// The handset session as the class list sees it: a result-set list (the sets the class record keeps
// with the pupils), the two register options the record keeps too, and the handsets whose chips
// the class binds to pupils, which join afresh when the pupils are unbound or made anew. The
// session engine is one (session/Interactive.h): it is made with its class list and attaches itself
// to it, the application's with the application's class list, a test's with the class the test
// makes. A class with none attached keeps only its pupils.

#include "results/ResultSetList.h"

class CPupilChip;

class CClassSession : public CResultSetList {
public:
    // Pupils type their code rather than their name to find themselves.
    virtual bool IsIdentifyByCode() const = 0;
    virtual void SetIdentifyByCode(bool on) = 0;
    // Joining handsets get the pupil that last used their address.
    virtual bool GetSecondRegisterOption() const = 0;
    virtual void SetSecondRegisterOption(bool on) = 0;

    // Handsets join through the session's current receiver: without one, none is bound.
    virtual bool HasCurrentReceiver() const = 0;
    // The connected handsets' chips, in handset order; null out of range.
    virtual int GetChipCount() const = 0;
    virtual CPupilChip* GetPupilChip(int index) const = 0;
    // Every chip goes and the receiver forgets its handsets, so that they join afresh, each to the
    // pupil the class then gives it.
    virtual void RejoinHandsets() = 0;
};
