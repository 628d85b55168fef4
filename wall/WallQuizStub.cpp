// Stand-in until the quiz-page generator is in place: no pages yet.
#include "wall/Wall.h"

bool CWall::GenerateQuizPages(CWizardSettings&) {
    return false;
}
