/*
 * Implements a COM IAccessible that wraps the system's standard client object for the drawing
 * window. For the object itself (CHILDID_SELF) it gives its own name, value, description and role;
 * every other call is forwarded to the standard object. The texts are read from the DrawingTexts
 * shared with the window at each request, so changes made by Describe and Announce show without a
 * new object. The object starts with one reference and deletes itself, releasing the standard
 * object, when the count reaches zero.
 */
#include "drawing_accessible.h"

#include <utility>

namespace lagrange::win32 {

DrawingAccessible::DrawingAccessible(IAccessible* standard, std::shared_ptr<const DrawingTexts> texts)
    : standard_(standard), texts_(std::move(texts)) {}

// Runs only from Release when the count reaches zero, so the standard object lives exactly as long
// as this wrapper.
DrawingAccessible::~DrawingAccessible() {
    standard_->Release();
}

// Each successful call gives the caller a new BSTR that the caller must free. An empty text
// returns S_FALSE with a null BSTR; get_accValue does this before the first Announce, because
// value starts empty.
HRESULT DrawingAccessible::Text(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// ---------------------------------------------------------------- IUnknown

HRESULT DrawingAccessible::QueryInterface(REFIID id, void** object) {
    // IAccessible derives from IDispatch, which derives from IUnknown, so all three interfaces are
    // served by this one object through the same cast. Each success adds a reference that the
    // caller must release.
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DrawingAccessible::AddRef() {
    // Interlocked so the count stays consistent when clients call from different threads.
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG DrawingAccessible::Release() {
    // The count is kept in a local because no member may be read after delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// ---------------------------------------------------------------- IDispatch

HRESULT DrawingAccessible::GetTypeInfoCount(UINT* count) {
    // Type information and late-bound calls come from the standard object, so calls made through
    // Invoke reach its methods rather than this object's overrides.
    return standard_->GetTypeInfoCount(count);
}

HRESULT DrawingAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return standard_->GetTypeInfo(index, locale, info);
}

HRESULT DrawingAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
}

HRESULT DrawingAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                  VARIANT* result, EXCEPINFO* exception, UINT* argument) {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
}

// ---------------------------------------------------------------- IAccessible: the drawing's own

HRESULT DrawingAccessible::get_accName(VARIANT child, BSTR* name) {
    // Calls about a child id go to the standard object; only the object itself gets the drawing's
    // texts.
    if (!Self(child)) return standard_->get_accName(child, name);
    return Text(texts_->name, name);
}

HRESULT DrawingAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!Self(child)) return standard_->get_accValue(child, value);
    return Text(texts_->value, value);
}

HRESULT DrawingAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (!Self(child)) return standard_->get_accDescription(child, description);
    return Text(texts_->description, description);
}

HRESULT DrawingAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!Self(child)) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_INVALIDARG;
    // The role is a VT_I4 variant holding ROLE_SYSTEM_GRAPHIC.
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_GRAPHIC;
    return S_OK;
}

// ---------------------------------------------------------------- IAccessible: the standard object's

HRESULT DrawingAccessible::get_accParent(IDispatch** parent) {
    // From here on, every call is forwarded unchanged, so location, state, focus, navigation and
    // hit testing are those of the window's client area as the system sees it.
    return standard_->get_accParent(parent);
}

HRESULT DrawingAccessible::get_accChildCount(long* count) {
    return standard_->get_accChildCount(count);
}

HRESULT DrawingAccessible::get_accChild(VARIANT child, IDispatch** object) {
    return standard_->get_accChild(child, object);
}

HRESULT DrawingAccessible::get_accState(VARIANT child, VARIANT* state) {
    return standard_->get_accState(child, state);
}

HRESULT DrawingAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return standard_->get_accHelp(child, help);
}

HRESULT DrawingAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    return standard_->get_accHelpTopic(file, child, topic);
}

HRESULT DrawingAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return standard_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT DrawingAccessible::get_accFocus(VARIANT* focus) {
    return standard_->get_accFocus(focus);
}

HRESULT DrawingAccessible::get_accSelection(VARIANT* selection) {
    return standard_->get_accSelection(selection);
}

HRESULT DrawingAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return standard_->get_accDefaultAction(child, action);
}

HRESULT DrawingAccessible::accSelect(long flags, VARIANT child) {
    return standard_->accSelect(flags, child);
}

HRESULT DrawingAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    return standard_->accLocation(left, top, width, height, child);
}

HRESULT DrawingAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    return standard_->accNavigate(direction, start, end);
}

HRESULT DrawingAccessible::accHitTest(long left, long top, VARIANT* child) {
    return standard_->accHitTest(left, top, child);
}

HRESULT DrawingAccessible::accDoDefaultAction(VARIANT child) {
    return standard_->accDoDefaultAction(child);
}

HRESULT DrawingAccessible::put_accName(VARIANT child, BSTR name) {
    // Setting a name or value is also left to the standard object. DrawingTexts is not changed, so
    // get_accName still returns the drawing's name.
    return standard_->put_accName(child, name);
}

HRESULT DrawingAccessible::put_accValue(VARIANT child, BSTR value) {
    return standard_->put_accValue(child, value);
}

}  // namespace lagrange::win32
