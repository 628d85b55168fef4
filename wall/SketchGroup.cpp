/*
 * Lets a set of drawing objects be copied, restyled and queried as one object. m_members is the
 * ordered list that every operation walks, while m_ownedMembers keeps alive the objects handed
 * over through AppendOwnedMember, which cloning uses. AddMember lists an object without owning it,
 * so the two lists can differ. The group's box is derived from its members, and only AddMember
 * recalculates it here; copying takes it over from the source.
 */
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <algorithm>

CSketchGroup::CSketchGroup(CSketchArea* area) {
    m_area = area;
}

// Makes a deep copy: each member is cloned and given this group's area before it is listed. A
// member whose Clone returns null is skipped, and a source that is not a group changes nothing.
void CSketchGroup::CopyAttributes(const CSketchObject* source) {
    if (!source || !source->IsGroup())
        return;
    m_rotation = source->m_rotation;
    m_bounds = source->m_bounds;
    m_reserved = source->m_reserved;
    m_centre = source->m_centre;
    m_handles = source->m_handles;
    m_area = source->m_area;
    // Members this group owned stay alive with it; only the list is replaced.
    m_members.clear();
    for (const CSketchObject* member : static_cast<const CSketchGroup*>(source)->m_members) {
        if (std::unique_ptr<CSketchObject> copy = member->Clone()) {
            copy->SetArea(m_area);
            AppendOwnedMember(std::move(copy));
        }
    }
}

std::unique_ptr<CSketchObject> CSketchGroup::Clone() const {
    auto copy = std::make_unique<CSketchGroup>();
    copy->CopyAttributes(this);
    return copy;
}

void CSketchGroup::SetArea(CSketchArea* area) {
    m_area = area;
    for (CSketchObject* m : m_members)
        m->SetArea(area);
}

// Only the pointer is stored, so obj must outlive its place in the list. It must not be null,
// because RecalcBounds reads every member.
void CSketchGroup::AddMember(CSketchObject* obj) {
    if (m_area)
        m_area->RemoveObject(obj);
    m_members.push_back(obj);
    RecalcBounds();
}

// The box is not recalculated, so a caller that has not set it already must call RecalcBounds.
void CSketchGroup::AppendOwnedMember(std::unique_ptr<CSketchObject> obj) {
    if (!obj)
        return;
    m_members.push_back(obj.get());
    m_ownedMembers.push_back(std::move(obj));
}

// Ownership passes to the caller, and discarding the result destroys the owned members. Members
// that were not owned merely leave the list.
std::vector<std::unique_ptr<CSketchObject>> CSketchGroup::ClearMembers() {
    m_members.clear();
    return std::exchange(m_ownedMembers, {});
}

// An empty group counts as unrotated, whereas HasLine and HasFill answer 0 for it.
BOOL CSketchGroup::IsUnrotated() const {
    return std::all_of(m_members.begin(), m_members.end(),
                       [](const CSketchObject* m) { return m->IsUnrotated(); })
               ? 1
               : 0;
}

void CSketchGroup::CollectMedia(const MediaCollector& collect) {
    for (CSketchObject* m : m_members)
        m->CollectMedia(collect);
}

void CSketchGroup::ReloadPicture() {
    for (CSketchObject* m : m_members)
        m->ReloadPicture();
}

void CSketchGroup::ReleasePicture() {
    for (CSketchObject* m : m_members)
        m->ReleasePicture();
}

// A group has no style of its own: setters reach the members the setting applies to, getters
// answer from the first such member.

void CSketchGroup::SetLineWidth(float width) {
    for (CSketchObject* m : m_members)
        if (m->HasLine())
            m->SetLineWidth(width);
}

void CSketchGroup::SetDashStyle(int style) {
    for (CSketchObject* m : m_members)
        if (m->HasLine())
            m->SetDashStyle(style);
}

void CSketchGroup::SetLineColour(int colour) {
    for (CSketchObject* m : m_members)
        if (m->HasLine())
            m->SetLineColour(colour);
}

void CSketchGroup::SetFillColour(int colour) {
    for (CSketchObject* m : m_members)
        if (m->HasFill())
            m->SetFillColour(colour);
}

// Unlike the setters above, this reaches every member, with or without a line or fill.
void CSketchGroup::SetTransparency(int t) {
    for (CSketchObject* m : m_members)
        m->SetTransparency(t);
}

float CSketchGroup::GetLineWidth() const {
    for (const CSketchObject* m : m_members)
        if (m->HasLine())
            return m->GetLineWidth();
    return 1.0f;
}

uint8_t CSketchGroup::GetDashStyle() const {
    for (const CSketchObject* m : m_members)
        if (m->HasLine())
            return m->GetDashStyle();
    return 0;
}

int CSketchGroup::GetLineColour() const {
    for (const CSketchObject* m : m_members)
        if (m->HasLine())
            return m->GetLineColour();
    return 0;
}

int CSketchGroup::GetFillColour() const {
    for (const CSketchObject* m : m_members)
        if (m->HasFill())
            return m->GetFillColour();
    // Returned when no member has a fill, including for an empty group.
    return -1;
}

int CSketchGroup::GetTransparency() const {
    return m_members.empty() ? 0 : m_members.front()->GetTransparency();
}

BOOL CSketchGroup::HasLine() const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [](const CSketchObject* m) { return m->HasLine(); })
               ? 1
               : 0;
}

BOOL CSketchGroup::HasFill() const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [](const CSketchObject* m) { return m->HasFill(); })
               ? 1
               : 0;
}
