/*
 * Checks that the real service bundle comes filled: dialogs, clock, machine and processes are set,
 * and the dialogs are Qt's own.
 */
#include "platform/services.h"
#include "platform/ui/widgets/qt_dialog_service.h"

#include <gtest/gtest.h>

TEST(RealServices, EveryServiceIsPresentAndDialogsAreReal)
{
    const platform::Services s = platform::Services::real();
    ASSERT_TRUE(s.dialogs && s.clock && s.machine && s.processes);
    EXPECT_NE(dynamic_cast<platform::ui::QtDialogService*>(s.dialogs.get()), nullptr);
    EXPECT_FALSE(s.machine->computerName().isEmpty());
}
