#pragma once
// The frame the drill screens share.
