#include "ui/main/V9PageViewController.h"
