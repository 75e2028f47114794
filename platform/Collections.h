// Stand-ins for the class library's collections. Owning collections hold
// std::unique_ptr so that nothing leaks and copies are explicit.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "CString.h"
#include "Types.h"

using CStringArray = std::vector<CString>;
using CStringList = std::list<CString>;
using CWordArray = std::vector<WORD>;

// An owning array of polymorphic objects (CTypedPtrArray<CObArray, T*>).
template <class T>
using COwnedArray = std::vector<std::unique_ptr<T>>;
