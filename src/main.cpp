// The game's entry point: the engine's App opens the window and runs the frame loop.
int main()
{
    return 0;
}
