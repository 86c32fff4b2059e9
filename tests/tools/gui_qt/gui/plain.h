#pragma once
// Neither this header nor its .cpp is Qt code: the check names both.
int Plain();
