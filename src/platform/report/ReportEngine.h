#pragma once
// The print engine layer.
namespace platform::report {}
