#pragma once

// Whether an input box shows what the user types or masks it with "*".
enum class InputEcho { Shown, Masked };
