#pragma once
// Unit 11.
