#pragma once
// Declares Qt code without naming Qt: its .cpp does.
void ShowLabel();
