// SPDX-License-Identifier: MIT
#pragma once

// Everything code written against CProfile has had in reach from one include:
// the store, its path functions, message boxes, the component runtime and
// file errors.

#include "platform/Com.h"
#include "platform/FileException.h"
#include "platform/MessageBox.h"
#include "profile/PathFunctions.h"
#include "profile/Profile.h"
